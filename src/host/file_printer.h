#pragma once

#include <optional>
#include <string>

#include "base/signal_safe_write.h"
#include "pc/printer_port.h"

namespace pc {

// A printer that is a file: bytes are appended, never overwriting earlier
// labels, and each goes straight to the file as it would to a port.
class FilePrinter : public PrinterSink {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  PrinterWrite Write(std::string_view bytes) override;
  std::string Name() const override { return path_; }
  bool TakesJoinedWrites() const override { return true; }
  // What the system said about the last write that failed.
  std::string LastError() const override { return last_error_; }

 private:
  PrinterWrite Failed(std::size_t taken);

  std::string path_;
  std::string last_error_;
  std::optional<SignalSafeWriter> writer_;
  int fd_ = -1;
};

}  // namespace pc
