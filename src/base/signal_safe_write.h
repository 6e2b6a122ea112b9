#pragma once

#include <sys/types.h>

#include <cstddef>

namespace pc {

// write(), but the signal that a failing write raises (SIGPIPE for a FIFO
// whose reader has gone, SIGXFSZ for a file at its size limit) does not end
// the program: the write fails with EPIPE or EFBIG instead, a printer error.
// Where the program ignores the signal, as it does once it has started, this
// is the plain write(); the check is made when the writer is made.
class SignalSafeWriter {
 public:
  explicit SignalSafeWriter(int signal);
  ssize_t Write(int fd, const char* bytes, std::size_t size) const;

 private:
  int signal_;
  bool ignored_;
};

}  // namespace pc
