/*
 * Sends bytes to the sink and keeps account of those it refuses.
 */
#include "pc/printer_port.h"

namespace pc {

std::string_view Describe(PrinterStatus status) {
  switch (status) {
    case PrinterStatus::kAccepted:
      return "accepted";
    case PrinterStatus::kTimeOut:
      return "the printer did not answer in time";
    case PrinterStatus::kOutOfPaper:
      return "the printer is out of paper";
    case PrinterStatus::kIoError:
      return "the printer reported an error";
  }
  return "unknown";
}

PrinterPort::PrinterPort(Boundary& boundary, std::unique_ptr<PrinterSink> sink)
    : boundary_(boundary), sink_(std::move(sink)) {}

bool PrinterPort::Write(std::string_view bytes) {
  boundary_.Step();
  // The screen is brought up to date before the sink gets control, even when there is nothing to
  // write.
  boundary_.Flush();
  if (bytes.empty()) return true;
  const PrinterWrite result = sink_->Write(bytes);
  if (result.taken >= bytes.size()) return true;
  // If the sink takes 4 of 10 bytes, 6 are added here and none is retried.
  dropped_ += bytes.size() - result.taken;
  last_failure_ = result.status;
  return false;
}

}  // namespace pc
