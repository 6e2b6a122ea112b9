#pragma once

#include <istream>
#include <optional>

#include "escp/escp_interpreter.h"

namespace vep::escp {

// Reads the stream to its end as a printer would and tells whether it holds
// commands only an LQ printer has (ESC r, colour); draws nothing.
bool UsesLqCommands(std::istream& in);

// Reads the file open as fd from its start to its end as the printer it is
// for would (an LQ printer where it holds LQ commands, else an FX) and counts
// the pages that carry print: the labels of a printer file. Read with the
// descriptor, not a stream: a run counts them as it starts, where a stream's
// first set-up (its locale) costs about 40 us.
long CountLabels(int fd);

}  // namespace vep::escp
