#include "host/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/end_request.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kOpenRetry{20};
constexpr milliseconds kLongestPoll{50};
// For devices that say they are writable and then refuse the bytes.
constexpr milliseconds kBusyRetry{2};
constexpr const char* kReaderGone = "the reader of the FIFO went away";
constexpr const char* kEnded = "the printer did not take them before the program ended";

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
    : path_(std::move(path)),
      timeout_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(timeout_seconds))) {}

DevicePrinter::~DevicePrinter() { Close(); }

void DevicePrinter::Close() {
  // A reader that has gone leaves what it did not read; one still there may read it yet.
  pollfd p{fd_, POLLOUT, 0};
  if (fd_ >= 0 && is_fifo_ && ::poll(&p, 1, 0) > 0 && (p.revents & POLLERR) != 0) {
    ReaderGone();
  }
  CloseDevice();
}

void DevicePrinter::CloseDevice() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// What a FIFO's reader did not read is lost with the pipe once we close it.
void DevicePrinter::ReaderGone() {
  int unread = 0;
  if (::ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0) {
    lost_bytes_ += static_cast<std::uint64_t>(unread);
    last_error_ = kReaderGone;
  }
  CloseDevice();
}

// Opens the device; a FIFO without a reader or a device in use is tried
// again until the deadline. Never O_CREAT: a printer that is off must not
// turn into a file of the same name.
std::optional<PrinterStatus> DevicePrinter::Open(Clock::time_point deadline) {
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ >= 0) break;
    if (errno == ENOSPC) return Fail(0, PrinterStatus::kOutOfPaper).status;
    if (errno != ENXIO && errno != EBUSY && errno != EAGAIN && errno != EINTR) {
      return Fail(0, PrinterStatus::kIoError, std::strerror(errno)).status;
    }
    milliseconds left = Remaining(Sooner(deadline));
    if (left <= milliseconds::zero()) return TimedOut(0).status;
    std::this_thread::sleep_for(std::min(left, kOpenRetry));
  }
  writer_.emplace(SIGPIPE);
  struct stat info {};
  const bool known = ::fstat(fd_, &info) == 0;
  is_device_ = known && S_ISCHR(info.st_mode);
  is_fifo_ = known && S_ISFIFO(info.st_mode);
  // A parallel printer out of paper then fails the write instead of holding it.
  if (is_device_) ::ioctl(fd_, LPABORT, 1);
  return std::nullopt;
}

std::optional<PrinterStatus> DevicePrinter::DeviceProblem() const {
  int status = 0;
  if (!is_device_ || ::ioctl(fd_, LPGETSTATUS, &status) != 0) return std::nullopt;
  return LpStatusProblem(status);
}

PrinterWrite DevicePrinter::Write(std::string_view bytes) {
  if (next_look_ && !SeenBackOn()) return TimedOut(0);
  const PrinterWrite result = Send(bytes, Clock::now() + timeout_);
  if (result.status == PrinterStatus::kTimeOut) next_look_ = Clock::now() + kRecheck;
  return result;
}

// Whether a printer that counts as off takes bytes again; looks without waiting.
bool DevicePrinter::SeenBackOn() {
  const Clock::time_point now = Clock::now();
  if (now < *next_look_) return false;
  next_look_ = now + kRecheck;
  if (fd_ < 0 && Open(now)) return false;
  if (DeviceProblem()) return false;
  pollfd p{fd_, POLLOUT, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  if ((p.revents & POLLERR) != 0 && is_fifo_) {
    ReaderGone();
    return false;
  }
  if ((p.revents & POLLOUT) == 0) return false;
  next_look_.reset();
  return true;
}

// One write() for all the bytes; what the printer does not take at once is
// polled for until the deadline.
PrinterWrite DevicePrinter::Send(std::string_view bytes, Clock::time_point deadline) {
  if (fd_ < 0) {
    if (std::optional<PrinterStatus> failure = Open(deadline)) return {0, *failure};
  }
  std::size_t done = 0;
  bool said_ready = false;
  while (done < bytes.size()) {
    const ssize_t n = writer_->Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      said_ready = false;
      continue;
    }
    const int error = n < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error != EAGAIN) return WriteFailed(done, error);
    if (std::optional<PrinterStatus> problem = DeviceProblem()) return Fail(done, *problem);
    const milliseconds left = Remaining(Sooner(deadline));
    if (left <= milliseconds::zero()) return TimedOut(done);
    if (said_ready) {
      std::this_thread::sleep_for(std::min(left, kBusyRetry));
      said_ready = false;
      continue;
    }
    pollfd p{fd_, POLLOUT, 0};
    const int wait = static_cast<int>(std::min(left, kLongestPoll).count());
    // A request to end, once seen, only shortens the wait: the poll need not see it again.
    said_ready = (ending_by_ ? ::poll(&p, 1, wait) : PollOrSignal(p, wait)) > 0;
  }
  return {done};
}

PrinterWrite DevicePrinter::WriteFailed(std::size_t taken, int error) {
  const std::optional<PrinterStatus> problem = DeviceProblem();
  if (error == EPIPE) {
    ReaderGone();  // open afresh next time, for the next reader
    return Fail(taken, PrinterStatus::kIoError, kReaderGone);
  }
  if (error == ENOSPC) return Fail(taken, PrinterStatus::kOutOfPaper);
  if (problem) return Fail(taken, *problem);
  return Fail(taken, PrinterStatus::kIoError, std::strerror(error));
}

// The deadline, or sooner once the program is asked to end: bytes the printer
// takes within kEndGrace still go, but nothing waits out a printer's time-out.
Clock::time_point DevicePrinter::Sooner(Clock::time_point deadline) {
  if (!ending_by_ && EndSignal() != 0) ending_by_ = Clock::now() + kEndGrace;
  return ending_by_ ? std::min(deadline, *ending_by_) : deadline;
}

PrinterWrite DevicePrinter::TimedOut(std::size_t taken) {
  return Fail(taken, PrinterStatus::kTimeOut, ending_by_ ? kEnded : "");
}

PrinterWrite DevicePrinter::Fail(std::size_t taken, PrinterStatus status, std::string why) {
  last_error_ = why.empty() ? std::string(Describe(status)) : std::move(why);
  return {taken, status};
}

}  // namespace pc
