#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/signal_safe_write.h"
#include "pc/printer_port.h"

namespace pc {

// A printer behind a character device (/dev/usb/lp0, /dev/lp0) or a FIFO.
// Like the BIOS, it waits a while for a busy printer and then reports a time
// out; it never hangs on a device that is off, missing or full. Once a write
// has timed out the printer counts as off: later writes are refused at once
// until a look at it, at most every kRecheck, finds it taking bytes again.
//
// Once the program is asked to end (EndSignal), a write waits at most
// kEndGrace after that for the printer, so the program ends soon.
class DevicePrinter : public PrinterSink {
 public:
  static constexpr std::chrono::seconds kRecheck{1};
  static constexpr std::chrono::milliseconds kEndGrace{250};

  explicit DevicePrinter(std::string path, double timeout_seconds = 5.0);
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  PrinterWrite Write(std::string_view bytes) override;
  std::string Name() const override { return path_; }
  // Bytes a FIFO's reader left unread when it went away.
  std::uint64_t LostBytes() const override { return lost_bytes_; }
  std::string LastError() const override { return last_error_; }
  void Close() override;

 private:
  using Clock = std::chrono::steady_clock;
  std::optional<PrinterStatus> Open(Clock::time_point deadline);
  std::optional<PrinterStatus> DeviceProblem() const;
  bool SeenBackOn();
  PrinterWrite Send(std::string_view bytes, Clock::time_point deadline);
  Clock::time_point Sooner(Clock::time_point deadline);
  PrinterWrite TimedOut(std::size_t taken);
  PrinterWrite Fail(std::size_t taken, PrinterStatus status, std::string why = "");
  PrinterWrite WriteFailed(std::size_t taken, int error);
  void ReaderGone();
  void CloseDevice();

  std::string path_;
  Clock::duration timeout_;
  int fd_ = -1;
  std::optional<SignalSafeWriter> writer_;
  bool is_device_ = false;
  bool is_fifo_ = false;
  // While the printer counts as off: when it may be looked at again.
  std::optional<Clock::time_point> next_look_;
  // Once the program is asked to end: when the printer's last chance is over.
  std::optional<Clock::time_point> ending_by_;
  std::uint64_t lost_bytes_ = 0;
  std::string last_error_;
};

// What the status byte of a parallel printer (LPGETSTATUS) says is wrong,
// or nothing when it is ready or only busy.
std::optional<PrinterStatus> LpStatusProblem(int status);

}  // namespace pc
