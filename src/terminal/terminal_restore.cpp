#include "terminal/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "base/end_request.h"

namespace pc {

namespace {

template <std::size_t kMaxBytes>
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
Bytes<1024> g_leave;
Bytes<1024> g_enter;
// Room for both lines with a printer's name quoted at its longest.
Bytes<64 * 1024> g_report;
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_resized = 0;

// What a signal does to the program, beyond the terminal. A fault leaves
// nothing to go on with: the program dies of it at once.
enum class Action { kEnd, kFault, kStop, kResize, kIgnore };

struct SignalAction {
  int sig;
  Action action;
};

// Every signal whose default would end or stop the program with the terminal
// still in full-screen mode, and the window resize. The real-time signals,
// whose numbers are known only at run time, end it too.
constexpr std::array<SignalAction, 24> kSignalActions = {{
    {SIGINT, Action::kEnd},      {SIGTERM, Action::kEnd},     {SIGHUP, Action::kEnd},
    {SIGQUIT, Action::kEnd},     {SIGUSR1, Action::kEnd},     {SIGUSR2, Action::kEnd},
    {SIGALRM, Action::kEnd},     {SIGVTALRM, Action::kEnd},   {SIGPROF, Action::kEnd},
    {SIGXCPU, Action::kEnd},     {SIGPWR, Action::kEnd},      {SIGIO, Action::kEnd},
    {SIGABRT, Action::kFault},   {SIGSEGV, Action::kFault},   {SIGBUS, Action::kFault},
    {SIGFPE, Action::kFault},    {SIGILL, Action::kFault},    {SIGTRAP, Action::kFault},
    {SIGSYS, Action::kFault},    {SIGSTKFLT, Action::kFault}, {SIGTSTP, Action::kStop},
    {SIGWINCH, Action::kResize}, {SIGPIPE, Action::kIgnore},  {SIGXFSZ, Action::kIgnore},
}};

// The signals whose handlers share the state above.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const SignalAction& entry : kSignalActions) {
    if (entry.action != Action::kIgnore) sigaddset(&set, entry.sig);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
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

template <std::size_t kMaxBytes>
void WriteAll(int fd, const Bytes<kMaxBytes>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size) {
    ssize_t n = ::write(fd, bytes.data.data() + done, bytes.size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void Leave() {
  WriteAll(g_modes.out_fd, g_leave);
  tcsetattr(g_modes.in_fd, TCSADRAIN, &g_modes.shell);
}

void Enter() {
  tcsetattr(g_modes.in_fd, TCSADRAIN, &g_modes.program);
  WriteAll(g_modes.out_fd, g_enter);
}

// The default action of the signal, taken now: stop, or die of it.
void ActAsDefault(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The program ends on the spot, with the report it would have given.
void HandleFault(int sig) {
  if (g_armed != 0) Leave();
  WriteAll(STDERR_FILENO, g_report);
  DieOf(sig);
}

void HandleEnd(int sig) {
  if (EndSignal() != 0) HandleFault(sig);
  RequestEnd(sig);
}

void SetHandler(int sig, void (*handler)(int));

void HandleStop(int sig) {
  const int saved_errno = errno;
  const bool armed = g_armed != 0;
  if (armed) Leave();
  ActAsDefault(sig);
  // Continued after the stop.
  SetHandler(sig, HandleStop);
  if (armed) {
    Enter();
    g_resumed = 1;
    WakeOnSignal();
  }
  errno = saved_errno;
}

void HandleResize(int) {
  const int saved_errno = errno;
  g_resized = 1;
  WakeOnSignal();
  errno = saved_errno;
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();
  // A fault from a stack overflow can only be handled on a stack of its own.
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  sigaction(sig, &action, nullptr);
}

void (*HandlerOf(Action action))(int) {
  switch (action) {
    case Action::kEnd:
      return HandleEnd;
    case Action::kStop:
      return HandleStop;
    case Action::kResize:
      return HandleResize;
    case Action::kIgnore:
      return SIG_IGN;
    case Action::kFault:
      break;
  }
  return HandleFault;
}

// A stack for the handlers, unless the thread has one already (a sanitizer's).
void UseSignalStack() {
  static std::array<char, 64 * 1024> memory;
  stack_t old{};
  if (sigaltstack(nullptr, &old) != 0 || (old.ss_flags & SS_DISABLE) == 0) return;
  stack_t stack{};
  stack.ss_sp = memory.data();
  stack.ss_size = memory.size();
  sigaltstack(&stack, nullptr);
}

}  // namespace

void ArmTerminalRestore(const TerminalModes& modes, std::string_view leave,
                        std::string_view enter) {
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

bool TakeTerminalResized() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

void PrepareClosingReport(std::string_view text) {
  SignalBlock block;
  g_report.Set(text);
}

void InstallTerminalSignalHandlers() {
  OpenSignalWake();
  UseSignalStack();
  for (const SignalAction& entry : kSignalActions) SetHandler(entry.sig, HandlerOf(entry.action));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) SetHandler(sig, HandleEnd);
}

void DieOf(int sig) {
  ActAsDefault(sig);
  _exit(128 + sig);
}

}  // namespace pc
