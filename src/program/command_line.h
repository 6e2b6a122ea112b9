#pragma once

#include <string>

#include "run/run.h"

namespace vep::program {

// Applies the one-character options of the command tail to the settings.
void ReadCommandLine(Run& run);
void ApplyCommandTail(const std::string& command_tail, Settings& settings);

}  // namespace vep::program
