#pragma once

#include "run/run.h"

namespace vep::app {

// Applies the one-character options of the command tail to the settings.
void ReadCommandLine(Run& run);

}  // namespace vep::app
