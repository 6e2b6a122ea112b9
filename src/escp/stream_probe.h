#pragma once

#include <istream>

namespace vep::escp {

// Reads the stream to its end as a printer would and tells whether it holds
// commands only an LQ printer has (ESC r, colour); draws nothing.
bool UsesLqCommands(std::istream& in);

}  // namespace vep::escp
