#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pc/boundary.h"

namespace pc {

// What the BIOS printer service reports for one byte.
enum class PrinterStatus { kAccepted, kTimeOut, kOutOfPaper, kIoError };

std::string_view Describe(PrinterStatus status);

// How one write went: the printer took its first `taken` bytes; when that is
// not all of them, `status` says why it stopped.
struct PrinterWrite {
  std::size_t taken = 0;
  PrinterStatus status = PrinterStatus::kAccepted;
};

// Where the bytes of the parallel port end up.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  // One control sequence or text line.
  virtual PrinterWrite Write(std::string_view bytes) = 0;
  // Where the bytes go, for messages ("lpt1.prn", "/dev/usb/lp0").
  virtual std::string Name() const = 0;
  // Bytes the sink took but could not deliver afterwards (a refused job, a
  // picture not written, bytes a reader left in a pipe); the port counts the
  // bytes refused at once itself.
  virtual std::uint64_t LostBytes() const { return 0; }
  // Why the last byte was lost, naming the printer; empty while none was, or
  // when the status of the refused write says it all.
  virtual std::string LastError() const { return ""; }
  // Whether several writes may reach it joined in one, as a file takes them:
  // a write stopped short there refuses the bytes it did not take and no more.
  virtual bool TakesJoinedWrites() const { return false; }
  // A print job is over; a sink that gathers a job's bytes sends them now.
  virtual void EndJob() {}
  // The program is ending: whatever the sink still holds goes out now, or is
  // counted lost. Safe to call more than once.
  virtual void Close() {}
};

// A printer that takes every byte and keeps none, for PCs whose printing
// nobody reads.
class NullPrinter : public PrinterSink {
 public:
  PrinterWrite Write(std::string_view bytes) override { return {bytes.size()}; }
  std::string Name() const override { return "nothing"; }
};

// Labels whose bytes did not all reach the printer, and those bytes.
struct LabelsLost {
  std::uint64_t labels = 0;
  std::uint64_t bytes = 0;
};

// The first parallel port. A write is one control sequence or one text line:
// a byte the port does not accept ends it, and the rest of it is dropped.
class PrinterPort {
 public:
  PrinterPort(Boundary& boundary, std::unique_ptr<PrinterSink> sink);

  // Returns false when a byte was not accepted.
  bool Write(std::string_view bytes);

  // Marks the end of a print job for sinks that send whole jobs.
  void EndJob();

  PrinterSink& sink() { return *sink_; }
  const PrinterSink& sink() const { return *sink_; }
  // Bytes that never reached the printer, and why the last one did not.
  std::uint64_t DroppedBytes() const { return dropped_; }
  PrinterStatus LastFailure() const { return last_failure_; }
  // A label is over: printed in full when every byte since the last one was
  // taken, else one that did not reach the printer, for the report at the
  // end of the run.
  void LabelPrinted();
  std::uint64_t LabelsPrinted() const { return labels_; }
  LabelsLost LabelsNotPrinted() const { return not_printed_; }

  // Runs changed after every change of what the report at the end says (a
  // label printed, bytes refused or lost), so that it can be kept ready.
  void WatchReport(std::function<void()> changed) { report_changed_ = std::move(changed); }

 private:
  Boundary& boundary_;
  std::unique_ptr<PrinterSink> sink_;
  std::uint64_t dropped_ = 0;
  PrinterStatus last_failure_ = PrinterStatus::kAccepted;
  std::uint64_t labels_ = 0;
  LabelsLost not_printed_;
  std::uint64_t dropped_at_label_ = 0;  // dropped_ when the last label was over
  std::uint64_t lost_seen_ = 0;         // refused and lost, as last told
  std::function<void()> report_changed_;

  void CheckLosses();
  void ReportChanged();
};

}  // namespace pc
