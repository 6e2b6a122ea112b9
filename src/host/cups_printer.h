#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/cups_library.h"
#include "pc/printer_port.h"

namespace pc {

// A printer behind a CUPS queue. The bytes of a print job are gathered and go
// to the queue as one raw job, so the queue's driver never rewrites the
// printer's control codes. The queue is looked up when the first byte of a job
// arrives; a queue or scheduler that is not there refuses every byte of that
// job, as a printer that is switched off would, so a job is sent whole or not
// at all.
class CupsPrinter : public PrinterSink {
 public:
  // A job of labels is a few hundred KB; far more than that is runaway output.
  static constexpr std::size_t kMaxJobBytes = 16 * 1024 * 1024;

  explicit CupsPrinter(std::string queue);
  // Sends what is still gathered, so no output is lost on any way out.
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  PrinterWrite Write(std::string_view bytes) override;
  std::string Name() const override { return "lp:" + queue_; }
  void EndJob() override { SendJob(); }
  void Close() override;

  // What went wrong last, with what CUPS said; empty while every job got through.
  std::string LastError() const override { return last_error_; }
  // Bytes that Write took but that never reached the queue because CUPS
  // refused their job. Bytes that Write refused are counted by the port.
  std::uint64_t LostBytes() const override { return lost_bytes_; }

 private:
  void SendJob();

  OpenResult<const CupsLibrary&> cups_;
  std::string queue_;
  std::string job_;
  // Whether the current job takes bytes; empty until its first byte arrives.
  std::optional<PrinterStatus> job_status_;
  std::string last_error_;
  std::uint64_t lost_bytes_ = 0;
};

// The sink for `--printer=lp:QUEUE`; QUEUE is a CUPS queue name, not empty.
// Why not, when CUPS cannot be loaded, the scheduler does not answer or has no
// such queue.
OpenResult<CupsPrinter> OpenCupsPrinter(std::string queue);

// A page size in points.
struct Paper {
  double width = 0;
  double height = 0;
};

// The PWG name CUPS gives paper of this size: "na_letter_8.5x11in",
// "iso_a4_210x297mm", else "custom_WxHmm_WxHmm"; empty for no size.
std::string MediaName(const CupsLibrary& cups, Paper paper);

// A PDF as one job of the queue, which its driver prints on any printer, on
// paper of this size at the PDF's true size; why CUPS did not take it, or
// empty when it did.
std::string SubmitPdfJob(const std::string& queue, std::string_view pdf, Paper paper);

}  // namespace pc
