#pragma once

#include <cstdint>
#include <string>

#include "pc/printer_port.h"

namespace vep::app {

// What the user reads when the program ends: how many labels went where, as
// in "3 labels printed to lpt1.prn".
std::string LabelsReport(const pc::PrinterPort& port);
// The same for labels counted elsewhere (the batch's parts) and a printer's name.
std::string LabelsReport(std::uint64_t labels, const std::string& printer);

}  // namespace vep::app
