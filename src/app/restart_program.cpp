/*
 * Unwinds the run by exception; RunProgram catches it and loops.
 */
#include "app/restart_program.h"

#include "run/run.h"

namespace vep::app {

void RestartProgram() { throw RestartRequest{}; }

}  // namespace vep::app
