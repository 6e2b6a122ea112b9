#pragma once

#include "run/run.h"

namespace vep::ui {

// The two pages about the program, from the drive menu.
void ShowProgramInfo(Run& run);
// The help page of the step in progress; the help key's handler.
void ShowContextHelp(Run& run);
// The file rows the label would carry, beside how far each style reaches.
void ShowFileView(Run& run);

// The white box that grows down over the panel, and rolls away again.
void OpenBox(Run& run, bool show_cursor);
void CloseBox(Run& run);

}  // namespace vep::ui
