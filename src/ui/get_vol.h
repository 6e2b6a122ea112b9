#pragma once

#include <string>

#include "run/run.h"

namespace vep::ui {

// Writes the volume label of the drive named by drive's first character (its
// 11 characters as stored) over the first 11 characters of label. A label
// shorter than 11 characters, or a drive without a label, leaves it as it is.
void GetVol(Run& run, const std::string& drive, std::string& label);

}  // namespace vep::ui
