#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "pc/printer_port.h"

namespace pc {

// A printer behind a character device (/dev/usb/lp0, /dev/lp0) or a FIFO.
// Like the BIOS, it waits a while for a busy printer and then reports a time
// out; it never hangs on a device that is off, missing or full.
class DevicePrinter : public PrinterSink {
 public:
  explicit DevicePrinter(std::string path, double timeout_seconds = 5.0);
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  PrinterStatus Put(std::uint8_t byte) override;
  std::string Name() const override { return path_; }

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  std::optional<PrinterStatus> Open(Deadline deadline);
  std::optional<PrinterStatus> DeviceProblem() const;
  void Close();

  std::string path_;
  std::chrono::duration<double> timeout_;
  int fd_ = -1;
  bool is_device_ = false;
};

// What the status byte of a parallel printer (LPGETSTATUS) says is wrong,
// or nothing when it is ready or only busy.
std::optional<PrinterStatus> LpStatusProblem(int status);

}  // namespace pc
