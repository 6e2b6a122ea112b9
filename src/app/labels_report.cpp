/*
 * Words the closing line about printed labels and counts those a printer file held beforehand. The
 * count must be taken before the run prints, since LabelsReport adds the run's own labels to it.
 */
#include "app/labels_report.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/quote.h"
#include "escp/stream_probe.h"
#include "host/file_printer.h"

namespace vep::app {

namespace {

std::string Count(std::uint64_t labels) {
  return std::to_string(labels) + (labels == 1 ? " label" : " labels");
}

}  // namespace

std::optional<std::uint64_t> LabelsAlreadyThere(const pc::PrinterSink& printer) {
  const auto* file = dynamic_cast<const pc::FilePrinter*>(&printer);
  // A file printer on standard output gets no count either, which leads to the "printed to"
  // wording below.
  if (file == nullptr || file->Name() == "/dev/stdout") return std::nullopt;
  const int fd = ::open(file->Name().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;  // made by this run
  const long labels = escp::CountLabels(fd);
  ::close(fd);
  return static_cast<std::uint64_t>(labels);
}

std::string LabelsReport(std::uint64_t labels, pc::LabelsLost lost, const pc::PrinterSink& printer,
                         std::optional<std::uint64_t> before) {
  // With 11 labels before and 3 from this run, the end reads "(now 14 labels)".
  std::string report = before ? Count(labels) + " appended to " + pc::QuoteName(printer.Name()) +
                                    " (now " + Count(*before + labels) + ")"
                              : Count(labels) + " printed to " + pc::QuoteName(printer.Name());
  // Left out when nothing was lost, so a good run ends with the first part.
  if (lost.labels > 0) {
    report += "; " + Count(lost.labels) + " (" + std::to_string(lost.bytes) +
              (lost.bytes == 1 ? " byte" : " bytes") + ") did not reach it";
  }
  return report;
}

std::string LabelsReport(const pc::PrinterPort& port, std::optional<std::uint64_t> before) {
  return LabelsReport(port.LabelsPrinted(), port.LabelsNotPrinted(), port.sink(), before);
}

}  // namespace vep::app
