/*
 * Passes writes to the sink and keeps account of what did not arrive. dropped_ counts bytes
 * refused at once, while LostBytes adds those the sink lost later; the watcher runs when their sum
 * changes or a label ends. LabelPrinted must follow the last write of its label, because it judges
 * by the drops since the previous call.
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
  // Even an empty write passes the boundary and flushes.
  boundary_.Step();
  boundary_.Flush();
  if (bytes.empty()) return true;
  const PrinterWrite result = sink_->Write(bytes);
  if (result.taken < bytes.size()) {
    dropped_ += bytes.size() - result.taken;
    last_failure_ = result.status;
  }
  CheckLosses();
  return result.taken >= bytes.size();
}

void PrinterPort::EndJob() {
  sink_->EndJob();
  CheckLosses();
}

void PrinterPort::LabelPrinted() {
  // With 5 bytes dropped by the last label and 12 now, this one lost 7.
  const std::uint64_t lost = dropped_ - dropped_at_label_;
  dropped_at_label_ = dropped_;
  if (lost == 0) {
    ++labels_;
  } else {
    ++not_printed_.labels;
    not_printed_.bytes += lost;
  }
  ReportChanged();
}

void PrinterPort::CheckLosses() {
  const std::uint64_t lost = dropped_ + sink_->LostBytes();
  if (lost == lost_seen_) return;
  lost_seen_ = lost;
  ReportChanged();
}

void PrinterPort::ReportChanged() {
  if (report_changed_) report_changed_();
}

}  // namespace pc
