#include "ui/toolkit.h"

namespace vep::ui {

namespace {

// F1 to F10 have jobs of their own; one whose trap is off arrives as a key
// but is nobody's go-ahead.
bool IsFunctionKey(pc::Key key) {
  return key.IsExtended() && key.scan >= pc::scan::kF1 && key.scan <= pc::scan::kF10;
}

}  // namespace

void WaitAnyKey(Run& run) {
  pc::Key key = run.pc.WaitKey();
  while (IsFunctionKey(key)) key = run.pc.WaitKey();
  if (key.Is(pc::chr::kEsc)) run.entry.EntryExit = Exit::Escape;
}

}  // namespace vep::ui
