#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/printer_port.h"

namespace vep::app {

// A printer file keeps every run's labels: the labels it holds before this
// run adds its own, read as the printer reads it (0 for a file not there yet).
// Nothing for any other printer.
std::optional<std::uint64_t> LabelsAlreadyThere(const pc::PrinterSink& printer);

// What the user reads when the program ends: how many labels went where, as
// in "3 labels printed to lp:Epson", and for a printer file, given the
// labels it held before, how many it holds now: "3 labels appended to
// lpt1.prn (now 14 labels)".
// A label counts as printed only when all its bytes were taken; the others
// follow: "0 labels printed to f; 1 label (823 bytes) did not reach it".
std::string LabelsReport(const pc::PrinterPort& port, std::optional<std::uint64_t> before);
// The same for labels counted elsewhere (the batch's parts).
std::string LabelsReport(std::uint64_t labels, pc::LabelsLost lost, const pc::PrinterSink& printer,
                         std::optional<std::uint64_t> before);

}  // namespace vep::app
