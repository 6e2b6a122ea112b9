#pragma once

#include "run/run.h"

namespace vep::label {

// The rule characters and, on LQ printers, the print colours; from the drive
// menu and back to it.
void SpecialSetups(Run& run);

}  // namespace vep::label
