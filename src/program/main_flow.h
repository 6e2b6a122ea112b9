#pragma once

#include "run/run.h"

namespace vep::program {

// The loop of screens from the size menu to the quit sequence.
[[noreturn]] void MainFlow(Run& run);

}  // namespace vep::program
