#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "base/open_result.h"
#include "pc/printer_port.h"

namespace vep::app {

// The printer that --printer names: a character device or FIFO, a file that
// labels are appended to, a CUPS queue or a folder of pictures; or why it
// cannot be.
pc::OpenResult<pc::PrinterSink> OpenPrinter(const Options& options);

// What the user should know when the program ends: how many bytes never
// reached the printer, and where they were meant to go. Empty when all did.
std::string PrinterReport(const pc::PrinterPort& port);
// The same for bytes refused by ports of their own, the last failure of which
// is given, in front of sink.
std::string PrinterReport(std::uint64_t dropped, pc::PrinterStatus last_failure,
                          const pc::PrinterSink& sink);

// The lines a run ends with on standard error: how many labels were printed
// where (before: what a printer file held, LabelsAlreadyThere), then the
// report of what never reached the printer, if anything.
std::string ClosingReport(const pc::PrinterPort& port, std::optional<std::uint64_t> before);
// The same for labels and refused bytes counted by ports of their own.
std::string ClosingReport(std::uint64_t labels, pc::LabelsLost not_printed, std::uint64_t dropped,
                          pc::PrinterStatus last_failure, const pc::PrinterSink& sink,
                          std::optional<std::uint64_t> before);

// What the printer has to tell once it is closed, as a sheet of labels left
// partly used; empty when nothing.
std::string PrinterRemark(const pc::PrinterSink& sink);

// Every way out of a run that prints ends here: the printer sends what it
// still holds (a CUPS job in hand), and the report says what never arrived.
std::string FinishPrinting(pc::PrinterPort& port);

}  // namespace vep::app
