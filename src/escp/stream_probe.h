#pragma once

#include <istream>

#include "escp/escp_interpreter.h"

namespace vep::escp {

// Reads the stream to its end as a printer would and tells whether it holds
// commands only an LQ printer has (ESC r, colour); draws nothing.
bool UsesLqCommands(std::istream& in);

// Reads the stream to its end as the printer given would and counts the pages
// that carry print: the labels of a printer file.
long CountLabels(std::istream& in, PrinterModel model);

}  // namespace vep::escp
