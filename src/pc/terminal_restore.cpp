/*
 * Gives the terminal back to the shell when a signal ends or stops the program. Arming copies the
 * modes and the byte strings into fixed globals, which the handler uses before letting the signal
 * take its default action. After a stop and continue, the handler brings back the program's modes
 * and screen and sets a flag for the main program to take.
 */
#include "pc/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace pc {

namespace {

constexpr std::size_t kMaxBytes = 1024;

// A fixed buffer, because a signal handler must not allocate memory. Text beyond kMaxBytes is cut
// off.
struct Bytes {
  std::array<char, kMaxBytes> data{};
  std::size_t size = 0;

  void Set(std::string_view text) {
    size = std::min(text.size(), data.size());
    std::memcpy(data.data(), text.data(), size);
  }
};

// Read by the signal handlers; written only with those signals blocked.
TerminalModes g_modes;
Bytes g_leave;
Bytes g_enter;
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_resumed = 0;

constexpr std::array<int, 6> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGTSTP};

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  return set;
}

// Blocks the handled signals while the shared state changes.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

void WriteAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size) {
    ssize_t n = ::write(fd, bytes.data.data() + done, bytes.size - done);
    // An interrupted write is tried again; any other failure gives up, so the handler cannot loop
    // on a dead terminal.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void Leave() {
  // The bytes go out while the program's modes still hold; TCSADRAIN lets pending output finish
  // before the change. Enter() works in the reverse order.
  WriteAll(g_modes.out_fd, g_leave);
  tcsetattr(g_modes.in_fd, TCSADRAIN, &g_modes.shell);
}

void Enter() {
  tcsetattr(g_modes.in_fd, TCSADRAIN, &g_modes.program);
  WriteAll(g_modes.out_fd, g_enter);
}

void Handle(int sig);

void SetHandler(int sig) {
  struct sigaction action {};
  action.sa_handler = Handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

// The default action of the signal, taken now: stop, or die of it.
void ActAsDefault(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  // The signal is blocked while its own handler runs, so raise() only makes it pending and the
  // unblocking delivers it. After SIGTSTP, execution goes on from there once the process is
  // continued.
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void Handle(int sig) {
  // The interrupted code may be about to read errno, which the calls here can change.
  const int saved_errno = errno;
  const bool armed = g_armed != 0;
  if (armed) Leave();
  ActAsDefault(sig);
  if (sig != SIGTSTP) _exit(128 + sig);
  // Continued after the stop.
  SetHandler(SIGTSTP);
  if (armed) {
    Enter();
    g_resumed = 1;
  }
  errno = saved_errno;
}

}  // namespace

void ArmTerminalRestore(const TerminalModes& modes, std::string_view leave,
                        std::string_view enter) {
  // Without the block, a signal in the middle of the copying would find old and new bytes mixed.
  SignalBlock block;
  g_modes = modes;
  g_leave.Set(leave);
  g_enter.Set(enter);
  g_armed = 1;
}

void DisarmTerminalRestore() {
  SignalBlock block;
  g_armed = 0;
}

bool TakeTerminalResumed() {
  if (g_resumed == 0) return false;
  g_resumed = 0;
  return true;
}

void InstallTerminalSignalHandlers() {
  for (int sig : kSignals) SetHandler(sig);
}

}  // namespace pc
