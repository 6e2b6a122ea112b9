/*
 * Lets the user edit the label's note lines in a box, one after another. The edits go straight
 * into run.notes, so lines already changed stay changed after Escape. The last entry's EntryExit
 * is left for the caller; a layout without note lines gets the header alone and leaves EntryExit
 * untouched.
 */
#include <string>

#include "ui/colours.h"
#include "ui/dialogs.h"
#include "ui/line_editor.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::ui {

namespace {

void DrawHeader(Run& run) {
  run.screen().Color(7, 1);
  PrintAt(run, 6, 22, " Drive " + run.summary.drive_letter + ": ");
  PrintAt(run, 6, 33, " " + run.label.title + " ");
  PrintAt(run, 6, 54, " " + run.label.library_code + " ");
}

void DrawBox(Run& run, int lines) {
  run.screen().Color(7, 5);
  PrintAt(run, 4, 22, "  What NOTES do you want on the Label?  ");
  run.screen().Color(0, 7);
  run.entry.BoxTop = 8;
  run.entry.BoxLeft = 19;
  run.entry.BoxWidth = 46;
  // Two rows more than the notes, for the frame's top and bottom lines.
  run.entry.BoxHeight = lines + 2;
  DrawDoubleBox(run);
  for (int i = 1; i <= lines; ++i) PrintAt(run, 8 + i, 20, std::string(44, ' '));
}

void ShowLine(Run& run, int i) {
  run.screen().Color(0, 7);
  PrintAt(run, 8 + i, 21, run.notes[static_cast<std::size_t>(i)]);
}

}  // namespace

void NotesDialog(Run& run) {
  const int lines = run.layout.note_lines;
  run.HelpTopic = kHelpNotes;
  ScrollWindow(run, 5, 11, 19, 71, 14, 48);
  DrawHeader(run);
  if (lines == 0) {
    SelectDialogColours(run);
    return;
  }
  DrawBox(run, lines);
  run.entry.FieldFg = 7;
  run.entry.FieldBg = 1;
  for (int i = 1; i <= lines; ++i) ShowLine(run, i);
  for (int i = 1; i <= lines;) {
    run.entry.FieldWidth = 42;
    EnterAt(run, 8 + i, 21);
    AnswersOf(run).Note(run, run.notes[static_cast<std::size_t>(i)]);
    ShowLine(run, i);
    if (run.entry.EntryExit == Exit::Back) i = std::max(i - 2, 0);
    if (run.entry.EntryExit == Exit::Escape) i = lines + 1;
    ++i;
    PromptTone(run, 55, 0.5);
  }
  SelectDialogColours(run);
  run.screen().ShowCursor(false);
  run.pc.keyboard().Flush();
}

}  // namespace vep::ui
