/*
 * Shows a page of help over whatever is on the screen and puts that screen back after a key press.
 * ShowContextHelp notes the cursor, copies the screen to run.HelpScreen, draws the box and prints
 * the page that PageFor picks for run.HelpTopic, then waits. The cursor is put back last, after
 * the box and the screen copy are dealt with. HelpScreen holds a single copy, so a second call
 * before the restore would overwrite it.
 */
#include <array>

#include "ui/colours.h"
#include "ui/help_screens.h"
#include "ui/toolkit.h"

namespace vep::ui {

namespace {

using Page = std::array<const char*, 6>;

// The pages are static, so the reference stays valid after the return. Each page must fill all six
// lines: a shorter list would leave null pointers, which cannot be printed as a string_view.
const Page& PageFor(int topic) {
  static constexpr Page kTitle = {"The starting title is the Disk Volume Label from",
                                  "the disk being read. You are limited to eighteen",
                                  "characters. The label can be edited or accepted ",
                                  "as is. Enter or the cursor down will end entry.",
                                  "Alt-C will clear the entry & Alt-R restores it",
                                  "     Esc takes you back to label type menu"};
  static constexpr Page kCode = {" If there is the file, THISDISK.TXT, on the disk,",
                                 " the library code shown is from that file. This",
                                 " will NOT alter that file, only the label print.",
                                 " Enter or the cursor down will end line entry.",
                                 " Alt-C will clear the line & Alt-R restores it",
                                 "     Esc takes you back to label type menu"};
  static constexpr Page kNotes = {" If there is the file, THISDISK.TXT, on the disk,",
                                  " the lines shown are from that file. This program",
                                  " will NOT alter that file, only the label print.",
                                  " Enter or the cursor down will end line entry.",
                                  " Alt-C will clear the line & Alt-R restores it",
                                  "      Esc takes you to Edit title entry"};
  static constexpr Page kPrinting = {"PLEASE make sure your printer is turned on and",
                                     "the labels are lined up properly in the printer.",
                                     "The Esc key will terminate printing between labels.",
                                     "Any delay will be because of your printer buffer.",
                                     "F8 forwards the labels in the printer one line.",
                                     "   (Only works with flashing prompt on)"};
  switch (topic) {
    case kHelpCode:
      return kCode;
    case kHelpNotes:
      return kNotes;
    case kHelpPrinting:
      return kPrinting;
    default:
      // A topic without a case of its own gets the title page, not an error.
      return kTitle;
  }
}

}  // namespace

// The cursor goes back where the interrupted step left it, not to the first
// cell of its field: the line editor moves the cursor only relative to where
// it stands, so any other place would put what is typed next in the wrong cell.
void ShowContextHelp(Run& run) {
  const int row = run.screen().Row();
  const int col = run.screen().Column();
  // Read before the cursor is hidden for the help page, so one that was already hidden stays
  // hidden afterwards.
  const bool cursor_shown = run.screen().CursorVisible();
  ScrnSave(run, 1, 1, 25, 80, run.HelpScreen);
  SelectScheme(run, {0, 7}, {1, 7});
  OpenBox(run, true);
  run.screen().ShowCursor(false);
  const Page& page = PageFor(run.HelpTopic);
  for (std::size_t i = 0; i < page.size(); ++i) {
    // The lines go on every second row: i = 0 lands on row 6, i = 5 on row 16.
    PrintLineAt(run, 6 + 2 * static_cast<int>(i), 17, page[i]);
  }
  run.screen().Color(4, 7);
  PrintAt(run, 23, 31, "   Press a key   ");
  while (!run.pc.keyboard().KeyWaiting()) run.pc.Idle();
  CloseBox(run);
  ScrnRest(run, 1, 1, 25, 80, run.HelpScreen);
  // Drops the key that ended the wait, so that the interrupted entry does not take it as input.
  run.pc.keyboard().Flush();
  // The colours in use before the help are not brought back; the entry loops select the field
  // colours again on each pass.
  run.screen().Color(0, 3);
  run.screen().Locate(row, col);
  run.screen().ShowCursor(cursor_shown);
}

}  // namespace vep::ui
