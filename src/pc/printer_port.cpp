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
  boundary_.Flush();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    PrinterStatus status = sink_->Put(static_cast<std::uint8_t>(bytes[i]));
    if (status != PrinterStatus::kAccepted) {
      dropped_ += bytes.size() - i;
      last_failure_ = status;
      return false;
    }
  }
  return true;
}

}  // namespace pc
