#include "app/labels_report.h"

#include "base/quote.h"

namespace vep::app {

std::string LabelsReport(std::uint64_t labels, const std::string& printer) {
  return std::to_string(labels) + (labels == 1 ? " label" : " labels") + " printed to " +
         pc::QuoteName(printer);
}

std::string LabelsReport(const pc::PrinterPort& port) {
  return LabelsReport(port.LabelsPrinted(), port.sink().Name());
}

}  // namespace vep::app
