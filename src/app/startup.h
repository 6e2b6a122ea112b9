#pragma once

#include "run/run.h"

namespace vep::app {

// The start of every run and every restart; enters the main flow and never
// returns but by the control-flow throws of a restart or the end.
[[noreturn]] void StartUp(Run& run);

ScreenMode DetectDisplay(Run& run);
void LoadTables(Run& run);

}  // namespace vep::app
