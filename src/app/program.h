#pragma once

#include <string>

#include "pc/pc.h"

namespace vep::app {

// Runs the program on a PC until it ends, starting afresh with the same
// command tail at every restart.
void RunProgram(pc::Pc& pc, const std::string& command_tail);

}  // namespace vep::app
