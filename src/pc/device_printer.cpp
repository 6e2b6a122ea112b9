#include "pc/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kOpenRetry{20};
constexpr milliseconds kLongestPoll{50};
// For devices that say they are writable and then refuse the byte.
constexpr milliseconds kBusyRetry{2};

// One byte, without the SIGPIPE that a FIFO whose reader has gone would
// raise: that is a printer error, not the end of the program.
ssize_t WriteByte(int fd, std::uint8_t byte) {
  sigset_t pipe_signal;
  sigset_t old;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
  ssize_t n = ::write(fd, &byte, 1);
  int error = errno;
  if (n < 0 && error == EPIPE) {
    timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

milliseconds Remaining(Clock::time_point deadline) {
  return std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
}

}  // namespace

std::optional<PrinterStatus> LpStatusProblem(int status) {
  if ((status & LP_POUTPA) != 0) return PrinterStatus::kOutOfPaper;
  if ((status & LP_PSELECD) == 0) return PrinterStatus::kIoError;  // off line
  if ((status & LP_PERRORP) == 0) return PrinterStatus::kIoError;  // the error line is active low
  return std::nullopt;
}

DevicePrinter::DevicePrinter(std::string path, double timeout_seconds)
    : path_(std::move(path)), timeout_(timeout_seconds) {}

DevicePrinter::~DevicePrinter() { Close(); }

void DevicePrinter::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Opens the device; a FIFO without a reader or a device in use is tried
// again until the deadline. Never O_CREAT: a printer that is off must not
// turn into a file of the same name.
std::optional<PrinterStatus> DevicePrinter::Open(Deadline deadline) {
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ >= 0) break;
    if (errno == ENOSPC) return PrinterStatus::kOutOfPaper;
    if (errno != ENXIO && errno != EBUSY && errno != EAGAIN && errno != EINTR) {
      return PrinterStatus::kIoError;
    }
    milliseconds left = Remaining(deadline);
    if (left <= milliseconds::zero()) return PrinterStatus::kTimeOut;
    std::this_thread::sleep_for(std::min(left, kOpenRetry));
  }
  struct stat info {};
  is_device_ = ::fstat(fd_, &info) == 0 && S_ISCHR(info.st_mode);
  // A parallel printer out of paper then fails the write instead of holding it.
  if (is_device_) ::ioctl(fd_, LPABORT, 1);
  return std::nullopt;
}

std::optional<PrinterStatus> DevicePrinter::DeviceProblem() const {
  int status = 0;
  if (!is_device_ || ::ioctl(fd_, LPGETSTATUS, &status) != 0) return std::nullopt;
  return LpStatusProblem(status);
}

PrinterStatus DevicePrinter::Put(std::uint8_t byte) {
  const Deadline deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout_);
  if (fd_ < 0) {
    if (std::optional<PrinterStatus> failure = Open(deadline)) return *failure;
  }
  bool said_ready = false;
  for (;;) {
    if (WriteByte(fd_, byte) == 1) return PrinterStatus::kAccepted;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EAGAIN) {
      std::optional<PrinterStatus> problem = DeviceProblem();
      if (error == EPIPE) Close();  // the reader has gone; open afresh next time
      if (error == ENOSPC) return PrinterStatus::kOutOfPaper;
      return problem.value_or(PrinterStatus::kIoError);
    }
    if (std::optional<PrinterStatus> problem = DeviceProblem()) return *problem;
    milliseconds left = Remaining(deadline);
    if (left <= milliseconds::zero()) return PrinterStatus::kTimeOut;
    if (said_ready) {
      std::this_thread::sleep_for(std::min(left, kBusyRetry));
      said_ready = false;
      continue;
    }
    pollfd p{fd_, POLLOUT, 0};
    said_ready = ::poll(&p, 1, static_cast<int>(std::min(left, kLongestPoll).count())) > 0;
  }
}

}  // namespace pc
