#include "app/labels_report.h"

#include <fstream>
#include <optional>

#include "base/quote.h"
#include "escp/stream_probe.h"
#include "host/file_printer.h"

namespace vep::app {

namespace {

std::string Count(std::uint64_t labels) {
  return std::to_string(labels) + (labels == 1 ? " label" : " labels");
}

// The labels a printer file holds, read as the printer would read it.
std::optional<long> LabelsInFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const bool lq = escp::UsesLqCommands(in);
  in.clear();
  in.seekg(0);
  if (!in) return std::nullopt;
  return escp::CountLabels(in, lq ? escp::PrinterModel::kLq : escp::PrinterModel::kFx);
}

}  // namespace

std::string LabelsReport(std::uint64_t labels, const pc::PrinterSink& printer) {
  // A printer file keeps every run's labels, so say what it holds now.
  const auto* file = dynamic_cast<const pc::FilePrinter*>(&printer);
  if (file != nullptr && file->Name() != "/dev/stdout") {
    if (std::optional<long> total = LabelsInFile(file->Name())) {
      return Count(labels) + " appended to " + pc::QuoteName(file->Name()) + " (now " +
             Count(static_cast<std::uint64_t>(*total)) + ")";
    }
  }
  return Count(labels) + " printed to " + pc::QuoteName(printer.Name());
}

std::string LabelsReport(const pc::PrinterPort& port) {
  return LabelsReport(port.LabelsPrinted(), port.sink());
}

}  // namespace vep::app
