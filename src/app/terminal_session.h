#pragma once

#include <memory>

#include "app/options.h"
#include "pc/printer_port.h"

namespace vep::app {

// Runs the program in the user's terminal until it ends; the exit status.
int RunInTerminal(const Options& options, std::unique_ptr<pc::PrinterSink> printer);

}  // namespace vep::app
