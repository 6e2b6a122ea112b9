#pragma once

#include "run/run.h"

namespace vep::label {

// Prepares the printer for the chosen label size: reset, 1/8 in. lines, a page
// of one label pitch, then a small feed.
void SetUpPrinter(Run& run);

}  // namespace vep::label
