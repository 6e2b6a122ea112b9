#include "ui/toolkit.h"

namespace vep::ui {

void WaitAnyKey(Run& run) {
  if (run.pc.WaitKey().Is(pc::chr::kEsc)) run.entry.EntryExit = Exit::Escape;
}

}  // namespace vep::ui
