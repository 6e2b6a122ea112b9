#include "host/file_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

// One write() for the whole write; only a short write (the disk filled up, a
// file size limit) is followed by another, which then says why.
PrinterWrite FilePrinter::Write(std::string_view bytes) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return Failed(0);
    writer_.emplace(SIGXFSZ);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = writer_->Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0) errno = EIO;
      return Failed(done);
    }
  }
  return {done};
}

PrinterWrite FilePrinter::Failed(std::size_t taken) {
  const int error = errno;
  last_error_ = std::strerror(error);
  return {taken, error == ENOSPC ? PrinterStatus::kOutOfPaper : PrinterStatus::kIoError};
}

}  // namespace pc
