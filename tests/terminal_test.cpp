#include "terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "pc/pc.h"
#include "support/key_print.h"
#include "terminal/terminal_restore.h"

namespace vep {
namespace {

using pc::Key;
using pc::TextScreen;
using namespace std::chrono_literals;

// A pseudo-terminal: the Terminal works on the slave side, the test reads
// what it drew and types on the master side.
class Pty {
 public:
  explicit Pty(int rows = 25, int cols = 80) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    CloseMaster();
    ::close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int slave() const { return slave_; }
  // Hangs the line up, as a closed terminal window does.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Everything the terminal wrote until it has been quiet for a moment.
  std::string Read(std::chrono::milliseconds quiet = 50ms) {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
      char buf[4096];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  // Reads until text shows up or the time is over.
  bool WaitFor(const std::string& text, std::string& seen, std::chrono::seconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      seen += Read(20ms);
      if (seen.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  tcflag_t LocalModes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes.c_lflag;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

bool Contains(const std::string& out, const std::string& what) {
  return out.find(what) != std::string::npos;
}

std::string Glyph(std::uint8_t byte) { return pc::Utf8Encode(pc::Cp437ToUnicode(byte)); }

void Put(TextScreen& screen, int row, int col, std::uint8_t ch, std::uint8_t attr = 0x07) {
  screen.At(row, col) = pc::Cell{ch, attr};
  screen.Touch();
}

TEST(Terminal, EveryByteIsDrawnAsItsGlyph) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  const std::uint8_t bytes[] = {0x01, 0x07, 0x0D, 0x1B, 0x7F, 0xC9, 0xB0, 0xFF};
  for (int i = 0; i < 8; ++i) Put(screen, 1, 1 + i, bytes[i]);
  terminal.Present(screen, true);
  std::string out = pty.Read();
  for (std::uint8_t byte : bytes) EXPECT_TRUE(Contains(out, Glyph(byte))) << int{byte};
  // No byte of the content reaches the terminal as itself.
  for (char raw : {'\x01', '\x07', '\x7f'}) EXPECT_FALSE(Contains(out, std::string(1, raw)));
}

TEST(Terminal, ColoursComeThroughThePaletteRegisters) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  EXPECT_TRUE(terminal.HasColours());
  TextScreen screen;
  Put(screen, 5, 5, 'A', 0x1E);  // yellow on blue
  terminal.Present(screen, true);
  std::string out = pty.Read();
  EXPECT_TRUE(Contains(out, "38;5;227")) << out;
  EXPECT_TRUE(Contains(out, "48;5;19"));
  screen.SetPaletteRegister(1, 20);  // blue becomes brown: redrawn at once
  terminal.Present(screen, true);
  out = pty.Read();
  EXPECT_TRUE(Contains(out, "48;5;130"));
  EXPECT_TRUE(Contains(out, "A"));
}

TEST(Terminal, DrawsOnlyWhatChanged) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  screen.Locate(3, 1);
  screen.Print("first line of text");
  terminal.Present(screen, true);
  EXPECT_TRUE(Contains(pty.Read(), "first line of text"));
  terminal.Present(screen, true);
  EXPECT_EQ(pty.Read(), "");  // same generation: nothing to do
  Put(screen, 10, 40, 0xDB);
  terminal.Present(screen, true);
  std::string out = pty.Read();
  EXPECT_TRUE(Contains(out, Glyph(0xDB)));
  EXPECT_FALSE(Contains(out, "first"));
  EXPECT_LT(out.size(), 200u);  // a whole screen is well over 2000
}

// Writes read from a socket that keeps each of them a message of its own.
int WritesWaiting(int fd) {
  int writes = 0;
  char buf[65536];
  while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) ++writes;
  return writes;
}

// A socket has no size of its own to ask: ncurses takes it from these.
struct SizeInEnvironment {
  SizeInEnvironment() {
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
  }
  ~SizeInEnvironment() {
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
};

// Over a network every write can be a packet of its own.
TEST(Terminal, AFrameGoesOutInOneWrite) {
  Pty pty;
  int sides[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sides), 0);
  {
    const SizeInEnvironment size;
    pc::Terminal terminal(pty.slave(), sides[0], "xterm-256color");
    TextScreen screen;
    terminal.Present(screen, true);
    WritesWaiting(sides[1]);
    // Cells far apart: the cursor moves to each.
    for (int row = 1; row <= 25; row += 2) Put(screen, row, 3 * row, 0xDB);
    terminal.Present(screen, true);
    EXPECT_EQ(WritesWaiting(sides[1]), 1);
  }
  ::close(sides[0]);
  ::close(sides[1]);
}

TEST(Terminal, HeldBackFrameIsDrawnAtTheNextPump) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  for (int i = 0; i < 200; ++i) {
    screen.Locate(1, 1);
    screen.Print("frame " + std::to_string(i));
    terminal.Present(screen, false);
  }
  screen.Locate(2, 1);
  screen.Print("final frame");
  terminal.Present(screen, false);
  std::this_thread::sleep_for(30ms);
  std::vector<Key> keys;
  terminal.Pump(keys);
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("final frame", seen, 2s)) << seen;
}

struct TypedCase {
  std::string bytes;
  Key key;
};

TEST(Terminal, PumpDecodesWhatIsTyped) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  const TypedCase cases[] = {
      {"\x1b[1;5D", Key::Extended(pc::scan::kCtrlLeft)},
      {"\x1b[1;5F", Key::Extended(pc::scan::kCtrlEnd)},
      {"\x1bOP", Key::Extended(pc::scan::F(1))},
      {"\x1b[21~", Key::Extended(pc::scan::F(10))},
      {"\x1b[Z", Key::Extended(pc::scan::kShiftTab)},
      {"\x1b"
       "c",
       Key::Extended(pc::scan::kAltC)},
      {"\x1b", Key::Char(27)},
      {"\x7f", Key::Char(8)},
      {"\r", Key::Char(13)},
      {"\xc3\xa9", Key::Char(0x82)},
  };
  for (const TypedCase& c : cases) {
    pty.Type(c.bytes);
    std::vector<Key> keys;
    auto end = std::chrono::steady_clock::now() + 2s;
    while (keys.empty() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(5ms);
      terminal.Pump(keys);
    }
    EXPECT_EQ(keys, std::vector<Key>{c.key}) << c.bytes.substr(1);
  }
}

TEST(Terminal, AltDigitsAreTheFunctionKeys) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  pty.Type(
      "\x1b"
      "1");
  pty.Type(
      "\x1b"
      "0");
  std::vector<Key> keys;
  ASSERT_TRUE(terminal.Await(60));
  terminal.Pump(keys);
  EXPECT_EQ(keys,
            (std::vector<Key>{Key::Extended(pc::scan::F(1)), Key::Extended(pc::scan::F(10))}));
}

// Keys typed in one go reach the program in one read; each function key in it
// is a press of its own that runs its handler, lowest key first, and the key
// typed with them comes next, none of them waiting for more input.
TEST(Terminal, FunctionKeysReadTogetherRunTheirHandlersOncePerPress) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  pc::RealClock clock;
  pc::SilentSpeaker sound;
  pc::Pc pc(pc::Devices{clock, terminal, terminal, sound, std::make_unique<pc::NullPrinter>(),
                        false, "", "", ""});
  std::string order;
  for (int k : {5, 8}) {
    pc.traps().Arm(k, [&order, k] { order += std::to_string(k); });
    pc.traps().Enable(k);
  }
  // F8 F5 F8 F5 F8 as xterm sends them, then x.
  pty.Type("\x1b[19~\x1b[15~\x1b[19~\x1b[15~\x1b[19~x");
  const auto start = std::chrono::steady_clock::now();
  std::optional<Key> key;
  for (int turn = 0; turn < 10 && !key; ++turn) {
    pc.Idle(5);
    key = pc.keyboard().Poll();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << "a wait waited for more input";
  EXPECT_EQ(order, "55888");
  EXPECT_EQ(key, Key::Char('x'));
}

TEST(Terminal, AWaitEndsWhenInputArrivesAndThePumpReadsItAtOnce) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  std::vector<Key> keys;
  // Taken before the pump, so the pump's own read is no earlier than this.
  const auto first = std::chrono::steady_clock::now();
  terminal.Pump(keys);
  pty.Type("a");
  std::this_thread::sleep_for(5ms);  // the key reaches the terminal's side
  terminal.Pump(keys);
  // A step boundary right after a read does not read again...
  if (std::chrono::steady_clock::now() - first < pc::Terminal::kReadInterval) {
    EXPECT_TRUE(keys.empty());
  }
  // ...but one after a wait that saw input does. (A machine slow enough to
  // pass the interval has read the key already.)
  if (keys.empty()) {
    ASSERT_TRUE(terminal.Await(60));
    terminal.Pump(keys);
  }
  EXPECT_EQ(keys, std::vector<Key>{Key::Char('a')});
}

TEST(Terminal, AWaitEndsAtItsTime) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  std::vector<Key> keys;
  terminal.Pump(keys);
  ASSERT_TRUE(terminal.Await(0.05));
  terminal.Pump(keys);
  EXPECT_TRUE(keys.empty());
}

TEST(Terminal, AWaitEndsWhenAHeldBackFrameIsDue) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  std::vector<Key> keys;
  terminal.Pump(keys);
  TextScreen screen;
  screen.Print("first");
  terminal.Present(screen, false);
  screen.Locate(2, 1);
  screen.Print("held back");
  terminal.Present(screen, false);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(terminal.Await(30));
  terminal.Pump(keys);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("held back", seen, 1s)) << seen;
}

TEST(Terminal, AHungUpTerminalEndsTheProgram) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  std::vector<Key> keys;
  terminal.Pump(keys);
  pty.CloseMaster();
  ASSERT_TRUE(terminal.Await(60));
  try {
    terminal.Pump(keys);
    ADD_FAILURE() << "the program went on";
  } catch (const pc::TerminalEnd& end) {
    EXPECT_EQ(end.signal, SIGHUP);
  }
}

TEST(Terminal, TerminalWithoutColoursIsMonochrome) {
  Pty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "vt100");
  EXPECT_FALSE(terminal.HasColours());
  TextScreen screen(nullptr, true);
  Put(screen, 1, 1, 'R', 0x70);
  terminal.Present(screen, true);
  EXPECT_TRUE(Contains(pty.Read(), "\x1b[0;7m"));  // reverse video
}

TEST(Terminal, UnknownTerminalTypeThrows) {
  Pty pty;
  EXPECT_THROW(pc::Terminal(pty.slave(), pty.slave(), "no-such-terminal-type"), std::runtime_error);
}

TEST(Terminal, TerminalThatCannotMoveTheCursorThrows) {
  Pty pty;
  EXPECT_THROW(pc::Terminal(pty.slave(), pty.slave(), "dumb"), std::runtime_error);
}

// The type's entry is read once, by the terminal: a type it cannot use is
// refused with its reason, nothing sent to the terminal and its modes as
// they were.
TEST(Terminal, UnusableTerminalTypeIsRefusedUntouched) {
  const std::pair<const char*, const char*> cases[] = {
      {"no-such-terminal", "the terminal type \"no-such-terminal\" is not known"},
      {"dumb", "the terminal type \"dumb\" cannot move the cursor"},
  };
  for (const auto& [type, reason] : cases) {
    Pty pty;
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    std::string refused;
    try {
      pc::Terminal terminal(pty.slave(), pty.slave(), type);
    } catch (const std::runtime_error& e) {
      refused = e.what();
    }
    EXPECT_EQ(refused, reason);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << type;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << type;
    EXPECT_EQ(after.c_oflag, before.c_oflag) << type;
    EXPECT_EQ(pty.Read(), "") << type;
  }
}

// The Linux console and vt100 have no screen of their own for programs: the
// program's screen is wiped at the end, and after a signal.
TEST(Terminal, TerminalWithoutAnAlternateScreenIsLeftCleared) {
  for (const char* type : {"linux", "vt100"}) {
    Pty pty;
    {
      pc::Terminal terminal(pty.slave(), pty.slave(), type);
      TextScreen screen;
      screen.Locate(3, 1);
      screen.Print("program text");
      terminal.Present(screen, true);
      EXPECT_TRUE(Contains(pty.Read(), "program text")) << type;
    }
    EXPECT_TRUE(pty.Read().ends_with("\x1b[H\x1b[J")) << type;
  }
}

TEST(Terminal, CursorShapeFollowsTheEditMode) {
  Pty pty;
  std::string out;
  {
    pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
    TextScreen screen;
    screen.SetCursorShape(0, 7);
    terminal.Present(screen, true);
    EXPECT_TRUE(Contains(pty.Read(), "\x1b[1 q"));
    screen.SetCursorShape(6, 7);
    terminal.Present(screen, true);
    EXPECT_TRUE(Contains(pty.Read(), "\x1b[3 q"));
  }
  // Closing puts back the terminal's own cursor, Alt handling and screen.
  out = pty.Read();
  EXPECT_TRUE(Contains(out, "\x1b[2 q"));
  EXPECT_TRUE(Contains(out, "\x1b[?1036r"));
  EXPECT_TRUE(Contains(out, "\x1b[?1049l"));
}

TEST(Terminal, TooSmallTerminalIsAskedToGrowFirst) {
  Pty pty(24, 80);
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  screen.Locate(25, 1);
  screen.Print("bottom row");
  auto present = std::async(std::launch::async, [&] { terminal.Present(screen, true); });
  std::string seen;
  ASSERT_TRUE(pty.WaitFor("\x1b[8;25;80t", seen)) << seen;
  pty.Resize(25, 80);  // as xterm does when asked
  EXPECT_TRUE(pty.WaitFor("bottom row", seen)) << seen;
  EXPECT_FALSE(Contains(seen, "enlarge")) << seen;
  ASSERT_EQ(present.wait_for(5s), std::future_status::ready);
}

TEST(Terminal, SmallTerminalShowsWhyAndWaitsForALargerOne) {
  Pty pty(20, 70);
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  screen.Locate(25, 70);
  screen.Print("bottom");
  auto present = std::async(std::launch::async, [&] { terminal.Present(screen, true); });
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("enlarge it.", seen)) << seen;
  EXPECT_TRUE(Contains(seen, "\x1b[8;25;80t")) << seen;
  EXPECT_TRUE(Contains(seen, "at least 80 x 25; this one is 70 x 20."));
  EXPECT_EQ(present.wait_for(200ms), std::future_status::timeout);
  pty.Resize(30, 100);
  ASSERT_EQ(present.wait_for(5s), std::future_status::ready);
  seen.clear();
  EXPECT_TRUE(pty.WaitFor("bottom", seen)) << seen;
}

TEST(Terminal, SizeMessageFitsANarrowTerminal) {
  Pty pty(10, 30);
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  auto present = std::async(std::launch::async, [&] { terminal.Present(screen, true); });
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("enlarge it.", seen)) << seen;
  for (const char* line :
       {"vep needs a terminal of at", "least 80 x 25; this one is", "30 x 10."}) {
    EXPECT_TRUE(Contains(seen, line)) << line << " in " << seen;
  }
  pty.Resize(25, 80);
  ASSERT_EQ(present.wait_for(5s), std::future_status::ready);
}

// Puts other descriptors in place of standard input and output while asking.
std::optional<std::string> CheckStdioWith(int in_fd, int out_fd, const char* term) {
  int saved_in = ::dup(STDIN_FILENO);
  int saved_out = ::dup(STDOUT_FILENO);
  std::fflush(stdout);
  const char* old_term = std::getenv("TERM");
  std::string saved_term = old_term != nullptr ? old_term : "";
  ::setenv("TERM", term, 1);
  ::dup2(in_fd, STDIN_FILENO);
  ::dup2(out_fd, STDOUT_FILENO);
  std::optional<std::string> error = pc::Terminal::CheckStdio();
  ::dup2(saved_in, STDIN_FILENO);
  ::dup2(saved_out, STDOUT_FILENO);
  ::close(saved_in);
  ::close(saved_out);
  if (old_term != nullptr) {
    ::setenv("TERM", saved_term.c_str(), 1);
  } else {
    ::unsetenv("TERM");
  }
  return error;
}

TEST(Terminal, CheckStdioSaysWhatIsNoTerminal) {
  Pty pty;
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_EQ(CheckStdioWith(pipe_fds[0], pty.slave(), "xterm"), "standard input is not a terminal");
  EXPECT_EQ(CheckStdioWith(pty.slave(), pipe_fds[1], "xterm"), "standard output is not a terminal");
  EXPECT_EQ(CheckStdioWith(pty.slave(), pty.slave(), ""),
            "TERM is not set, so the terminal type is unknown");
  EXPECT_EQ(CheckStdioWith(pty.slave(), pty.slave(), "xterm"), std::nullopt);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// Runs body in a child process that has a Terminal on the pty and the signal
// handlers installed; the child's screen has its cursor hidden. The child
// exits with the status body returns, once its Terminal has closed.
template <typename Body>
pid_t StartChild(Pty& pty, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, whose parent shares the session: a stop signal
    // stops it even when the tests run without job control.
    setpgid(0, 0);
    pc::InstallTerminalSignalHandlers();
    int code = 0;
    {
      pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
      TextScreen screen;
      screen.ShowCursor(false);
      screen.Locate(2, 2);
      screen.Print("child screen");
      terminal.Present(screen, true);
      code = body(terminal, screen);
    }
    _exit(code);
  }
  return pid;
}

constexpr int kEndedStatus = 42;

// What a signal does to the program in its terminal.
enum class Outcome {
  kDies,     // the terminal is restored and the prepared report written, then the signal ends
             // the program
  kEnds,     // the program is asked to end and goes its ordinary way out
  kIgnored,  // the program goes on
};

struct SignalCase {
  int sig;
  Outcome outcome;
};

std::string SignalName(int sig) {
  const char* abbrev = sigabbrev_np(sig);
  return abbrev != nullptr ? abbrev : "RT" + std::to_string(sig);
}

std::string SignalCaseName(const ::testing::TestParamInfo<SignalCase>& info) {
  return SignalName(info.param.sig);
}

void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << SignalName(c.sig); }

class SignalTest : public ::testing::TestWithParam<SignalCase> {};

constexpr const char* kPreparedReport = "vep: 2 labels printed to lpt1.prn\n";

// The child raises the signal, then passes a step boundary the way the
// program does; it exits with kEndedStatus when that asked it to end. Its
// standard error is a pipe, where only a signal that ends it on the spot
// writes the report prepared for it.
TEST_P(SignalTest, LeavesTheTerminalAsItWas) {
  const SignalCase c = GetParam();
  Pty pty;
  int report[2];
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
  const tcflag_t before = pty.LocalModes();
  pid_t pid = StartChild(pty, [&c, &report](pc::Terminal& terminal, TextScreen&) {
    ::dup2(report[1], STDERR_FILENO);
    pc::PrepareClosingReport(kPreparedReport);
    raise(c.sig);
    std::vector<Key> keys;
    try {
      terminal.Pump(keys);
    } catch (const pc::TerminalEnd& end) {
      if (end.signal == c.sig) return kEndedStatus;
    }
    return 0;
  });
  std::string seen;
  if (c.outcome != Outcome::kIgnored) {
    EXPECT_TRUE(pty.WaitFor("\x1b[?1049l", seen)) << seen;
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  seen += pty.Read();
  ::close(report[1]);
  char buffer[256];
  const ssize_t n = ::read(report[0], buffer, sizeof buffer);
  ::close(report[0]);
  const std::string written(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  switch (c.outcome) {
    case Outcome::kDies:
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
      // The cursor that the program hid is back.
      ASSERT_TRUE(Contains(seen, "child screen")) << seen;
      EXPECT_TRUE(Contains(seen.substr(seen.find("child screen")), "\x1b[?25h"));
      EXPECT_EQ(written, kPreparedReport);
      break;
    case Outcome::kEnds:
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kEndedStatus) << status;
      EXPECT_EQ(written, "");
      break;
    case Outcome::kIgnored:
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(written, "");
      break;
  }
  EXPECT_EQ(pty.LocalModes(), before);
}

std::vector<SignalCase> SignalCases() {
  return {
      {SIGINT, Outcome::kEnds},      {SIGTERM, Outcome::kEnds},    {SIGHUP, Outcome::kEnds},
      {SIGQUIT, Outcome::kEnds},     {SIGUSR1, Outcome::kEnds},    {SIGUSR2, Outcome::kEnds},
      {SIGALRM, Outcome::kEnds},     {SIGVTALRM, Outcome::kEnds},  {SIGPROF, Outcome::kEnds},
      {SIGXCPU, Outcome::kEnds},     {SIGPWR, Outcome::kEnds},     {SIGIO, Outcome::kEnds},
      {SIGRTMIN, Outcome::kEnds},    {SIGRTMAX, Outcome::kEnds},   {SIGABRT, Outcome::kDies},
      {SIGSEGV, Outcome::kDies},     {SIGBUS, Outcome::kDies},     {SIGFPE, Outcome::kDies},
      {SIGILL, Outcome::kDies},      {SIGTRAP, Outcome::kDies},    {SIGSYS, Outcome::kDies},
      {SIGSTKFLT, Outcome::kDies},   {SIGPIPE, Outcome::kIgnored}, {SIGXFSZ, Outcome::kIgnored},
      {SIGWINCH, Outcome::kIgnored},
  };
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::ValuesIn(SignalCases()), SignalCaseName);

// A second signal to end ends the program at once, with the report prepared.
TEST(Terminal, SecondSignalToEndEndsTheProgramAtOnce) {
  Pty pty;
  int report[2];
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
  const tcflag_t before = pty.LocalModes();
  pid_t pid = StartChild(pty, [&report](pc::Terminal&, TextScreen&) {
    ::dup2(report[1], STDERR_FILENO);
    pc::PrepareClosingReport(kPreparedReport);
    raise(SIGINT);
    raise(SIGINT);
    return 0;
  });
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("\x1b[?1049l", seen)) << seen;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(pty.LocalModes(), before);
  ::close(report[1]);
  char buffer[256];
  const ssize_t n = ::read(report[0], buffer, sizeof buffer);
  ::close(report[0]);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            kPreparedReport);
}

TEST(Terminal, ASignalEndsAWait) {
  Pty pty;
  pid_t pid = StartChild(pty, [](pc::Terminal& terminal, TextScreen&) {
    std::vector<Key> keys;
    terminal.Pump(keys);
    raise(SIGWINCH);
    terminal.Await(600);
    return kEndedStatus;
  });
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kEndedStatus) << status;
}

TEST(Terminal, StopGivesTheTerminalBackAndContinueRedraws) {
  Pty pty;
  const tcflag_t before = pty.LocalModes();
  pid_t pid = StartChild(pty, [](pc::Terminal& terminal, TextScreen& screen) {
    raise(SIGTSTP);
    terminal.Present(screen, true);
    return 0;
  });
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("\x1b[?1049l", seen));
  EXPECT_TRUE(Contains(seen, "\x1b[?25h"));
  EXPECT_EQ(pty.LocalModes(), before);
  kill(pid, SIGCONT);
  seen.clear();
  EXPECT_TRUE(pty.WaitFor("child screen", seen));
  // Back in its own screen, with the cursor hidden as it was.
  const std::size_t back = seen.find("\x1b[?1049h");
  ASSERT_NE(back, std::string::npos) << seen;
  EXPECT_TRUE(Contains(seen.substr(back), "\x1b[?25l")) << seen;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vep
