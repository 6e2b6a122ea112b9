/*
 * Turns a signal into something poll() can see: the handler stores the signal's number and puts a
 * byte into a non-blocking pipe, and a wait polls the pipe's read end beside its own descriptor.
 * The number is kept even when no pipe was made, but then it cuts no wait short.
 */
#include "base/end_request.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace pc {

namespace {

volatile sig_atomic_t g_end_signal = 0;
int g_wake_read = -1;
int g_wake_write = -1;

void DrainSignalWake() {
  char buffer[64];
  // The read end does not block, so the loop ends with an error once the pipe is empty.
  while (::read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int EndSignal() { return g_end_signal; }

void RequestEnd(int sig) {
  g_end_signal = sig;
  WakeOnSignal();
}

std::string SignalName(int sig) {
  if (const char* name = sigabbrev_np(sig)) return std::string("SIG") + name;
  return "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
}

void OpenSignalWake() {
  if (g_wake_read >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  g_wake_read = fds[0];
  g_wake_write = fds[1];
}

void WakeOnSignal() {
  if (g_wake_write < 0) return;
  // A handler can run between a failed call and its caller's look at errno, so the write must
  // leave no trace there.
  const int saved_errno = errno;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(g_wake_write, &byte, 1);
  errno = saved_errno;
}

int PollOrSignal(pollfd& fd, int timeout_ms) {
  std::array<pollfd, 2> fds = {fd, pollfd{g_wake_read, POLLIN, 0}};
  const nfds_t count = g_wake_read >= 0 ? 2 : 1;
  const int n = ::poll(fds.data(), count, timeout_ms);
  fd.revents = n > 0 ? fds[0].revents : 0;
  if (n <= 0) return n;
  if (count == 2 && (fds[1].revents & POLLIN) != 0) DrainSignalWake();
  return fd.revents != 0 ? 1 : 0;
}

}  // namespace pc
