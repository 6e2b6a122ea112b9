#pragma once

#include "run/run.h"

namespace vep::program {

// The closing screen that ends every run.
[[noreturn]] void QuitProgram(Run& run);

}  // namespace vep::program
