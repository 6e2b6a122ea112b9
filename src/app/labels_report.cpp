#include "app/labels_report.h"

#include "pc/quote.h"

namespace vep::app {

std::string LabelsReport(const pc::PrinterPort& port) {
  const std::uint64_t labels = port.LabelsPrinted();
  return std::to_string(labels) + (labels == 1 ? " label" : " labels") + " printed to " +
         pc::QuoteName(port.sink().Name());
}

}  // namespace vep::app
