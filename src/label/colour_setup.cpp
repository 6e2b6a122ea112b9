/*
 * Runs a boxed dialog that turns the user's answers into print settings. The answer about extended
 * graphics picks the rule and separator characters whatever the printer type; only an LQ printer
 * goes on to the three colour questions, which repeat until the user confirms them or leaves.
 * Answers go straight into run.settings, so leaving halfway keeps what was stored up to then.
 */
#include "label/colour_setup.h"

#include <array>
#include <string>

#include "ui/colours.h"
#include "ui/help_screens.h"
#include "ui/line_editor.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::label {

namespace {

void SelectQuestion(Run& run) { ui::SelectScheme(run, {0, 7}, {1, 7}); }

void ShowAnswer(Run& run, int row, int col, const std::string& text) {
  run.screen().Color(4, 7);
  ui::PrintAt(run, row, col, text);
}

std::string AskAt(Run& run, int row, int col, const char* default_answer) {
  std::string answer = default_answer;
  ui::EnterAt(run, row, col);
  ui::AskYesNo(run, answer);
  return answer;
}

// The name shown after a colour is chosen, for colour numbers 0 to 6.
const std::string& ShownName(int colour) {
  static const std::array<std::string, 7> kNames = {" Black  ", " Red    ", " Blue   ", " Violet ",
                                                    " Yellow ", " Orange ", " Green  "};
  // The colour indexes the array directly, so it must be 0 to 6 even when the menu left it
  // unchanged.
  return kNames[static_cast<std::size_t>(colour)];
}

// One colour question. Esc in the menu keeps the colour chosen before, so no
// colour byte outside 0 to 6 can ever reach the printer.
void AskColour(Run& run, int row, const char* question, int& colour) {
  SelectQuestion(run);
  ui::PrintAt(run, row, 16, question);
  run.entry.FieldFg = 8;
  run.entry.FieldBg = 7;
  run.screen().Color(8, 7);
  ui::PrintAt(run, row, 58, "<\xCD");
  run.entry.MenuWidth = 9;
  run.screen().Locate(row - 1, 60);
  int choice = 0;
  ui::PickFromMenu(run, run.tables.ColourNames, choice);
  // The menu counts from 1: choice 3 stores 2, shown as Blue. The initial 0 stores nothing.
  if (choice >= 1 && choice <= 7) colour = choice - 1;
  // Wipes the arrow and the menu from column 58 on; the eight-character names in columns 50 to 57
  // stay.
  for (int r = 7; r <= 19; ++r) ui::PrintAt(run, r, 58, std::string(14, ' '));
  ShowAnswer(run, row, 50, ShownName(colour));
}

}  // namespace

void SpecialSetups(Run& run) {
  Settings& s = run.settings;
  ui::OpenBox(run, false);
  SelectQuestion(run);
  ui::PrintAt(run, 6, 16, "Does your printer do the extended graphics?");
  ui::PromptBeep(run);
  const std::string graphics = AskAt(run, 6, 60, "N");
  ShowAnswer(run, 6, 60, graphics);
  if (run.entry.EntryExit != Exit::Accept) return;
  if (graphics == "Y") {
    s.RuleChar = 196;
    s.SeparatorChar = 179;
  } else {
    // SendText also reads '-' as the sign of a printer without PC graphics, and then drops accents
    // from the text.
    s.RuleChar = '-';
    s.SeparatorChar = '|';
  }
  ui::PromptTone(run, 55, 2);

  if (s.PrinterType != kLq) {
    run.pc.Pause(1.0);
    ui::ScrnRest(run, 1, 1, 25, 80, run.StartScreen);
    return;
  }
  for (;;) {
    AskColour(run, 8, "What color print for the logo?", s.LogoColour);
    ui::PromptBeep(run);
    AskColour(run, 10, "What color print for the title?", s.TitleColour);
    ui::PromptBeep(run);
    AskColour(run, 12, "What color print for the rest?", s.RestColour);
    run.screen().Color(0, 7);
    ui::PrintAt(run, 16, 16, "Are the colors shown what you want?");
    run.entry.FieldFg = 8;
    run.entry.FieldBg = 7;
    ui::PromptBeep(run);
    const std::string confirmed = AskAt(run, 16, 56, "Y");
    ShowAnswer(run, 16, 56, confirmed);
    if (run.entry.EntryExit != Exit::Accept || confirmed == "Y") return;
  }
}

}  // namespace vep::label
