/*
 * Asks for the label's title and optional library code, each followed by a confirmation, as a
 * small state machine. Each stage draws its question, takes the answer through AnswersOf and
 * returns the stage to run next, so Back and N are just returns to an earlier stage. Title and
 * code are edited in place in run.label, and Escape does not undo them. EntryExit tells the caller
 * whether the dialog was accepted or escaped.
 */
#include <string>

#include "run/function_key_numbers.h"
#include "ui/colours.h"
#include "ui/dialogs.h"
#include "ui/line_editor.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::ui {

namespace {

enum class Stage { kStart, kTitle, kTitleConfirm, kLibrary, kCode, kCodeConfirm, kDone, kEscape };

const std::string kBlankLine(59, ' ');

// Only lengthens; a text already wider than the field is not cut.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

Exit Ask(Run& run, int row, std::string& answer) {
  // Y is set afresh before each question, so Enter alone accepts even after an earlier N.
  answer = "Y";
  EnterAt(run, row, 61);
  AnswersOf(run).Confirm(run, answer);
  return run.entry.EntryExit;
}

// Shows a confirmed Y in red on cyan, then goes back to black text.
void ShowYes(Run& run, int row) {
  run.screen().Color(4, 3);
  PrintAt(run, row, 61, "Y");
  run.screen().Color(0, 3);
}

Stage Start(Run& run) {
  Settings& s = run.settings;
  run.HelpTopic = kHelpTitle;
  run.screen().Color(14, 1);
  PrintAt(run, 25, 31, "Press F10 to Quit");
  run.entry.DialogFg = 0;
  run.entry.DialogBg = 3;
  run.entry.FieldFg = 7;
  run.entry.FieldBg = 1;
  // Attribute 48 is 3 * 16 + 0, black on cyan, matching DialogFg and DialogBg set above.
  ScrollWindow(run, 4, 11, 19, 71, 15, 48);
  SelectDialogColours(run);
  PrintAt(run, 6, 14,
          " Printing " + run.tables.SizeNames[static_cast<std::size_t>(s.LabelSize)] + " with" +
              run.tables.StyleNames[static_cast<std::size_t>(s.LabelStyle)]);
  run.screen().Color(7, 4);
  PrintAt(run, 4, 24, " What TITLE do you want on the Label? ");
  SelectDialogColours(run);
  PrintAt(run, 8, 15,
          "The name of the disk in Drive " + run.summary.drive_letter + ": is " +
              run.summary.volume_label);
  PrintAt(run, 10, 15, "What is the new TITLE ? ");
  return Stage::kTitle;
}

Stage Title(Run& run) {
  PromptBeep(run);
  run.entry.FieldWidth = 18;
  EnterAt(run, 10, 51);
  AnswersOf(run).Title(run, run.label.title);
  // There is no earlier question to go back to, so the title is asked again.
  if (run.entry.EntryExit == Exit::Back) return Stage::kTitle;
  if (run.entry.EntryExit == Exit::Escape) return Stage::kEscape;
  PromptBeep(run);
  SelectDialogColours(run);
  // Filled to the field's 18 cells, so printing it covers the whole field.
  run.label.title = Padded(run.label.title, 18);
  PrintAt(run, 10, 11, kBlankLine);
  PrintAt(run, 10, 15, "The label TITLE for this disk is :");
  run.screen().Color(0, 7);
  PrintAt(run, 10, 51, run.label.title);
  run.screen().Color(0, 3);
  PrintAt(run, 12, 15, "Is this the TITLE you want to use? (Y/N)");
  PromptBeep(run);
  return Stage::kTitleConfirm;
}

Stage TitleConfirm(Run& run) {
  std::string answer;
  Exit exit = Ask(run, 12, answer);
  if (exit == Exit::Back) return Stage::kTitle;
  if (exit == Exit::Escape) return Stage::kEscape;
  // N goes through kStart because Title does not draw its own first question; Start repaints the
  // window and prints it again. Back skips that and edits with the confirmation text still
  // showing.
  if (answer == "N") {
    PrintAt(run, 10, 11, kBlankLine);
    PrintAt(run, 12, 11, kBlankLine);
    return Stage::kStart;
  }
  ShowYes(run, 12);
  run.HelpTopic = kHelpCode;
  return Stage::kLibrary;
}

Stage Library(Run& run) {
  SelectDialogColours(run);
  // The trailing blanks reach past column 61 and wipe the red Y that ShowYes left there when Back
  // returns from the code entry.
  PrintAt(run, 14, 15, "Do you want a library reference on the label?           ");
  PromptBeep(run);
  std::string answer;
  Exit exit = Ask(run, 14, answer);
  run.screen().Locate(14, 61);
  SelectDialogColours(run);
  if (exit == Exit::Back) {
    // The help topic moved on to the code when the title was confirmed, so it must move back with
    // the user.
    run.HelpTopic = kHelpTitle;
    return Stage::kTitleConfirm;
  }
  if (exit == Exit::Escape) return Stage::kEscape;
  if (answer == "N") {
    // Six blanks replace any code entered earlier and keep the code at its full width.
    run.label.library_code = std::string(6, ' ');
    return Stage::kDone;
  }
  ShowYes(run, 14);
  return Stage::kCode;
}

Stage Code(Run& run) {
  PromptBeep(run);
  PrintAt(run, 16, 15, "Use what 6 Alphanumeric characters ? ");
  run.entry.FieldWidth = 6;
  EnterAt(run, 16, 61);
  AnswersOf(run).Code(run, run.label.library_code);
  if (run.entry.EntryExit == Exit::Back) return Stage::kLibrary;
  if (run.entry.EntryExit == Exit::Escape) return Stage::kEscape;
  // Drops keys typed ahead, which could otherwise answer the confirmation below unseen.
  run.pc.keyboard().Flush();
  run.screen().Color(0, 3);
  run.label.library_code = Padded(run.label.library_code, 6);
  run.screen().Color(0, 7);
  PrintAt(run, 16, 61, run.label.library_code);
  run.screen().Color(0, 3);
  PrintAt(run, 18, 15, "Is this the CODE you want to use? (Y/N)");
  PromptBeep(run);
  return Stage::kCodeConfirm;
}

Stage CodeConfirm(Run& run) {
  std::string answer;
  Exit exit = Ask(run, 18, answer);
  // Selected before the N branch, since the blank lines there must be printed in the window's
  // colours.
  SelectDialogColours(run);
  if (exit == Exit::Back) return Stage::kCode;
  if (exit == Exit::Escape) return Stage::kEscape;
  if (answer == "N") {
    PrintAt(run, 18, 11, kBlankLine);
    PrintAt(run, 16, 11, kBlankLine);
    // Code prints its question on row 16 itself, so both rows can be blanked without a return to
    // kStart.
    return Stage::kCode;
  }
  ShowYes(run, 18);
  PromptBeep(run);
  // Keeps the red Y in view for a moment before the dialog ends.
  run.pc.Pause(0.5);
  return Stage::kDone;
}

}  // namespace

void TitleCodeDialog(Run& run) {
  Stage stage = Stage::kStart;
  for (;;) {
    switch (stage) {
      case Stage::kStart:
        stage = Start(run);
        break;
      case Stage::kTitle:
        stage = Title(run);
        break;
      case Stage::kTitleConfirm:
        stage = TitleConfirm(run);
        break;
      case Stage::kLibrary:
        stage = Library(run);
        break;
      case Stage::kCode:
        stage = Code(run);
        break;
      case Stage::kCodeConfirm:
        stage = CodeConfirm(run);
        break;
      case Stage::kDone:
        run.entry.EntryExit = Exit::Accept;
        return;
      case Stage::kEscape:
        // The help key's trap is turned off on this way out only; an accepted dialog leaves it as
        // it was.
        run.pc.traps().Disable(kHelpKey);
        run.entry.EntryExit = Exit::Escape;
        return;
    }
  }
}

}  // namespace vep::ui
