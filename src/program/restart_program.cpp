/*
 * Ends the run by throwing RestartRequest, which RunProgram() catches to begin another.
 */
#include "program/restart_program.h"

#include "run/run.h"

namespace vep::program {

void RestartProgram() { throw RestartRequest{}; }

}  // namespace vep::program
