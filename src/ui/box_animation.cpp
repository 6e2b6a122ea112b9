/*
 * OpenBox and CloseBox each make seventeen passes over rows 3 to 19, one pass for each row of the
 * box.
 */
#include "ui/help_screens.h"
#include "ui/toolkit.h"

namespace vep::ui {

void OpenBox(Run& run, bool show_cursor) {
  for (int i = 0; i < 17; ++i) {
    ScrollWindow(run, 3, 11, 19, 71, 257, 0x70);
    run.screen().Locate(3, 31);
    if (show_cursor) run.screen().ShowCursor(true);
  }
}

void CloseBox(Run& run) {
  for (int i = 0; i < 17; ++i) ScrollWindow(run, 3, 11, 19, 71, 1, 0x30);
}

}  // namespace vep::ui
