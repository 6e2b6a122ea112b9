#pragma once

namespace vep::program {

// Throws the whole run away and starts afresh with the same command tail.
[[noreturn]] void RestartProgram();

}  // namespace vep::program
