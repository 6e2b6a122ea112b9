/*
 * Answers the program's questions from the keyboard by passing each one to a menu, field editor,
 * yes/no entry or key wait. The answer returns through the reference argument. AnswersOf decides
 * whether these screen routines or the run's own Answers object is asked.
 */
#include "ui/screen_answers.h"

#include "ui/line_editor.h"
#include "ui/toolkit.h"

namespace vep::ui {

// Esc in the menu gives 0, so callers must check for it before using the number as a table index.
// The same holds for Drive and Style.
void ScreenAnswers::Size(Run& run, int& size) { PickFromMenu(run, run.tables.SizeNames, size); }
void ScreenAnswers::Drive(Run& run, int& drive) {
  PickFromMenu(run, run.tables.DriveMenuItems, drive);
}
void ScreenAnswers::Style(Run& run, int& style) { PickFromMenu(run, run.tables.StyleNames, style); }

void ScreenAnswers::Title(Run& run, std::string& title) { EditField(run, title); }
void ScreenAnswers::Code(Run& run, std::string& code) { EditField(run, code); }
void ScreenAnswers::Confirm(Run& run, std::string& answer) { AskYesNo(run, answer); }
void ScreenAnswers::Note(Run& run, std::string& note) { EditField(run, note); }

void ScreenAnswers::Copies(Run& run, double& copies) { EditNumber(run, copies); }
void ScreenAnswers::Master(Run& run, std::string& answer) { AskYesNo(run, answer); }
// Passes over F1 to F10 and reports Esc through EntryExit, unlike BlankDisk, which returns on
// whatever WaitKey delivers and leaves EntryExit alone.
void ScreenAnswers::PrinterReady(Run& run) { WaitAnyKey(run); }

void ScreenAnswers::SameDisk(Run& run, std::string& answer) { AskYesNo(run, answer); }
void ScreenAnswers::DifferentDisk(Run& run, std::string& answer) { AskYesNo(run, answer); }

void ScreenAnswers::BlankDisk(Run& run) { run.pc.WaitKey(); }

// Cycles palette register 14 until a key comes, a quarter second a colour.
void ScreenAnswers::LeaveProgram(Run& run) {
  for (;;) {
    if (run.settings.DisplayMode == ScreenMode::kCga) {
      run.screen().SetPaletteRegister(14, run.pc.Random(1, 15));
    } else if (run.settings.DisplayMode == ScreenMode::kEga) {
      // In modes other than CGA and EGA the palette is left alone and the loop just waits.
      run.screen().SetPaletteRegister(14, run.pc.Random(15, 63));
    }
    const double end = run.pc.clock().Now() + 0.25;
    while (run.pc.clock().Now() < end) {
      if (run.pc.keyboard().Poll()) return;
      run.pc.Idle(end - run.pc.clock().Now());
    }
  }
}

Answers& AnswersOf(Run& run) {
  // One object, made on first use, serves each run that has no answers of its own; it holds no
  // data.
  static ScreenAnswers screen;
  return run.answers != nullptr ? *run.answers : screen;
}

}  // namespace vep::ui
