/*
 * Appends bytes one at a time to a file opened at the first byte, so an unused printer creates
 * none; after a failed open the next byte tries again.
 */
#include "pc/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

PrinterStatus FilePrinter::Put(std::uint8_t byte) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return PrinterStatus::kIoError;
  }
  for (;;) {
    ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return PrinterStatus::kAccepted;
    if (n < 0 && errno == EINTR) continue;
    return errno == ENOSPC ? PrinterStatus::kOutOfPaper : PrinterStatus::kIoError;
  }
}

}  // namespace pc
