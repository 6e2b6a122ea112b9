#pragma once

#include <istream>
#include <optional>

#include "escp/escp_interpreter.h"

namespace vep::escp {

// Reads the stream to its end as a printer would and tells whether it holds
// commands only an LQ printer has (ESC r, colour); draws nothing.
bool UsesLqCommands(std::istream& in);

// Reads the stream to its end as the printer it is for would (an LQ printer
// where it holds LQ commands, else an FX) and counts the pages that carry
// print: the labels of a printer file. Nothing when the stream, which must
// be seekable, cannot be read again from its start.
std::optional<long> CountLabels(std::istream& in);

}  // namespace vep::escp
