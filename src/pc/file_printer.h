#pragma once

#include <string>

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

  PrinterStatus Put(std::uint8_t byte) override;
  std::string Name() const override { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace pc
