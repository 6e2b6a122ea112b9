/*
 * Draws a double-line frame of code page 437 characters in the current colours, from the box place
 * and size in run.entry. It counts rows in ResumeRow and so changes the resume place; a field
 * entered afterwards has to set it again, as EnterAt does.
 */
#include <string>

#include "ui/toolkit.h"

namespace vep::ui {

namespace {

std::string Line(char left, char fill, char right, int width) {
  std::string line(1, left);
  // The corners take two cells, so width 46 gets 44 fill characters; a width below 2 still gives
  // both corners.
  line.append(static_cast<std::size_t>(std::max(width - 2, 0)), fill);
  line += right;
  return line;
}

}  // namespace

void DrawDoubleBox(Run& run) {
  EntryState& e = run.entry;
  pc::TextScreen& screen = run.screen();
  e.ResumeRow = e.BoxTop;
  e.ResumeColumn = e.BoxLeft;
  screen.Locate(e.ResumeRow, e.BoxLeft);
  screen.Print(Line('\xC9', '\xCD', '\xBB', e.BoxWidth));
  for (int i = 0; i < e.BoxHeight - 2; ++i) {
    ++e.ResumeRow;
    screen.Locate(e.ResumeRow, e.BoxLeft);
    screen.Print("\xBA");
    screen.Locate(e.ResumeRow, e.BoxLeft + e.BoxWidth - 1);
    screen.Print("\xBA");
  }
  ++e.ResumeRow;
  screen.Locate(e.ResumeRow, e.BoxLeft);
  screen.Print(Line('\xC8', '\xCD', '\xBC', e.BoxWidth));
}

}  // namespace vep::ui
