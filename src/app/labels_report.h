#pragma once

#include <cstdint>
#include <string>

#include "pc/printer_port.h"

namespace vep::app {

// What the user reads when the program ends: how many labels went where, as
// in "3 labels printed to lp:Epson", and for a printer file, which keeps
// every run's labels, how many it holds now: "3 labels appended to lpt1.prn
// (now 14 labels)". Made once the printer is closed.
std::string LabelsReport(const pc::PrinterPort& port);
// The same for labels counted elsewhere (the batch's parts).
std::string LabelsReport(std::uint64_t labels, const pc::PrinterSink& printer);

}  // namespace vep::app
