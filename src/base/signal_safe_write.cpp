/*
 * Holds the signal back from this thread during the write, takes it off the pending set if the
 * write raised it, and then restores the old mask. Without that middle step the signal would be
 * delivered as soon as the mask is restored.
 */
#include "base/signal_safe_write.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

namespace {

bool Ignored(int signal) {
  struct sigaction action {};
  return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

SignalSafeWriter::SignalSafeWriter(int signal) : signal_(signal), ignored_(Ignored(signal)) {}

ssize_t SignalSafeWriter::Write(int fd, const char* bytes, std::size_t size) const {
  if (ignored_) return ::write(fd, bytes, size);
  sigset_t held;
  sigset_t old;
  sigemptyset(&held);
  sigaddset(&held, signal_);
  pthread_sigmask(SIG_BLOCK, &held, &old);
  const ssize_t n = ::write(fd, bytes, size);
  const int error = errno;
  if (n < 0 && (error == EPIPE || error == EFBIG)) {
    timespec no_wait{};
    sigtimedwait(&held, nullptr, &no_wait);  // the signal this write raised
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // The calls since the write may have changed errno.
  errno = error;
  return n;
}

}  // namespace pc
