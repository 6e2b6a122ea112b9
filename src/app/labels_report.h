#pragma once

#include <string>

#include "pc/printer_port.h"

namespace vep::app {

// What the user reads when the program ends: how many labels went where, as
// in "3 labels printed to lpt1.prn".
std::string LabelsReport(const pc::PrinterPort& port);

}  // namespace vep::app
