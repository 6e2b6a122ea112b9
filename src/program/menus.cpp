/*
 * Draws the size, drive and style menus and takes each choice from a command-line preset or,
 * failing that, from ui::AnswersOf(run). A used preset is cleared, so it counts for one visit and
 * coming back to the menu asks. Choices number from 1, which fits both the table indexes and the
 * screen rows under the frame's top line; 0 stands for Esc. The size and drive menus then
 * highlight the choice and scroll the panel, whereas the style menu returns at once.
 */
#include "program/menus.h"

#include <array>
#include <string_view>

#include "program/quit_program.h"
#include "program/title_panel.h"
#include "ui/colours.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::program {

namespace {

// The last line of the style menu's header, and where its first item stands.
constexpr ui::ScreenText kStyleMenuTitle{6, 45, "  Type of Label Desired  "};
constexpr int kStyleMenuFirstRow = 8;
constexpr int kStyleMenuColumn = 46;

void WriteHeader(Run& run, int row, int col, const std::array<std::string_view, 3>& lines) {
  ui::SelectScheme(run, {0, 7}, {4, 7});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ui::PrintLineAt(run, row + static_cast<int>(i), col, lines[i]);
  }
}

void WriteBottomPrompt(Run& run, std::string_view text) {
  run.screen().Color(14, 1);
  ui::PrintAt(run, 25, 31, text);
}

void SelectMenuColours(Run& run) {
  run.entry.FieldFg = 8;
  run.entry.FieldBg = 7;
  run.screen().Color(8, 7);
}

// DrawDoubleBox() is given nothing but run, so the place and size of the box must be in these four
// fields before the call.
void EmptyFrame(Run& run, int top, int left, int width, int height) {
  run.entry.BoxTop = top;
  run.entry.BoxLeft = left;
  run.entry.BoxWidth = width;
  run.entry.BoxHeight = height;
  ui::DrawDoubleBox(run);
}

void HighlightChoice(Run& run, int row, int col, const std::string& item) {
  run.screen().Color(7, 4);
  ui::PrintLineAt(run, row, col, item + " ");
}

}  // namespace

int SizeMenu(Run& run) {
  Settings& s = run.settings;
  ui::PromptBeep(run);
  ui::PaintBox(run, 6, 13, 14, 32, 0);
  run.screen().ShowCursor(false);
  SelectPanelColours(run);
  ui::PrintLineAt(run, 18, 14, "VEP  - Labels for 3.5 in. disks");
  WriteHeader(run, 5, 15, {" Use CURSOR & ENTER ", "   Keys to Select   ", "   Desired  Label   "});
  WriteBottomPrompt(run, "Press Esc to Quit");
  SelectMenuColours(run);

  // A preset from 1 to 4 draws just an empty frame, into which HighlightChoice() later writes the
  // one item; 0 opens the menu.
  if (s.PresetSize >= 1 && s.PresetSize <= 4) {
    s.LabelSize = s.PresetSize;
    ui::ScrollWindow(run, 8, 15, 13, 34, 6, 112);
    EmptyFrame(run, 8, 15, 20, 6);
  } else {
    run.entry.MenuWidth = 18;
    run.screen().Locate(8, 15);
    ui::AnswersOf(run).Size(run, s.LabelSize);
  }
  // Left in place, the preset would choose the same size again when BackToSize() leads here after
  // Esc in the drive menu.
  s.PresetSize = 0;

  if (s.LabelSize == 0) {
    run.screen().Color(8, 7);
    ui::PrintLineAt(run, 23, 27, "   Escape was pressed    ");
    run.pc.Pause(0.5);
    QuitProgram(run);
  }
  // The frame's top line is row 8, so size 2 lands on row 10 with SizeNames[2], " 2 in.
  // Wraparound".
  HighlightChoice(run, 8 + s.LabelSize, 16,
                  run.tables.SizeNames[static_cast<std::size_t>(s.LabelSize)]);
  ui::ScrollWindow(run, 4, 11, 14, 41, 4, 48);
  ui::ScrollWindow(run, 4, 36, 14, 41, 4, 48);
  ui::ScrollWindow(run, 6, 42, 17, 71, 11, 48);
  run.screen().Color(0, 3);
  ui::PrintLineAt(run, 4, 13, "  ");
  return s.LabelSize;
}

int DriveMenu(Run& run) {
  Settings& s = run.settings;
  if (!s.Mono()) {
    ui::PaintBox(run, 6, 31, 10, 51, 0);
    ui::PaintBox(run, 11, 29, 14, 51, 0);
  }
  ui::PromptBeep(run);
  run.screen().ShowCursor(false);
  WriteHeader(run, 5, 33,
              {"  Use CURSOR & ENTER   ", "    Keys to Select     ", "    Desired  Drive     "});
  WriteBottomPrompt(run, "Press F10 to Quit");
  SelectMenuColours(run);
  ui::ScrollWindow(run, 8, 33, 13, 55, 6, 112);
  EmptyFrame(run, 8, 33, 23, 6);

  int result = 0;
  if (s.PresetDrive == "a" || s.PresetDrive == "A") {
    result = kDriveA;
  } else if (s.PresetDrive == "b" || s.PresetDrive == "B") {
    result = kDriveB;
  } else {
    run.entry.MenuWidth = 21;
    run.screen().Locate(8, 33);
    ui::AnswersOf(run).Drive(run, result);
    // Esc leaves before the highlight and the scrolling; BackToSize() then restores StartScreen
    // over the open menu.
    if (result == 0) return 0;
  }
  // The flow comes back here for the next disk, and a preset left in place would choose the same
  // drive without asking.
  s.PresetDrive.clear();
  HighlightChoice(run, 8 + result, 34, run.tables.DriveMenuItems[static_cast<std::size_t>(result)]);

  ui::ScrollWindow(run, 5, 31, 14, 71, 3, 48);
  ui::LScroll(run, 4, 33, 14, 71, 2);
  ui::LScroll(run, 4, 31, 14, 71, 4);
  ui::LScroll(run, 4, 37, 14, 71, 8);
  ui::LScroll(run, 11, 23, 11, 37, 2);
  ui::RScroll(run, 11, 25, 11, 45, 2);
  return result;
}

int StyleMenu(Run& run) {
  Settings& s = run.settings;
  ui::PromptBeep(run);
  ui::PaintBox(run, 5, 43, 16, 67, 0);
  run.screen().ShowCursor(false);
  // Starting two rows above the title puts the three header lines on rows 4 to 6, with the title
  // on row 6.
  WriteHeader(run, kStyleMenuTitle.row - 2, kStyleMenuTitle.col,
              {"   Use CURSOR & ENTER    ", "     Keys to Select      ", kStyleMenuTitle.text});
  // The menu draws its items from the line below the cursor, one column in.
  run.screen().Locate(kStyleMenuFirstRow - 1, kStyleMenuColumn - 1);
  run.entry.FieldFg = 8;
  run.entry.FieldBg = 7;
  run.entry.MenuWidth = 23;
  if (s.PresetStyle > 0) {
    s.LabelStyle = s.PresetStyle;
    // Cleared before the return, so a preset of 7 shows the files once and Style() then opens the
    // menu.
    s.PresetStyle = 0;
    return s.LabelStyle;
  }
  ui::AnswersOf(run).Style(run, s.LabelStyle);
  return s.LabelStyle;
}

}  // namespace vep::program
