#include "pc/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "pc/cp437.h"
#include "pc/terminal_restore.h"
#include "support/key_print.h"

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
    ::close(master_);
    ::close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int slave() const { return slave_; }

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

TEST(Terminal, SmallTerminalShowsWhyAndWaitsForALargerOne) {
  Pty pty(20, 70);
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  screen.Locate(25, 70);
  screen.Print("bottom");
  auto present = std::async(std::launch::async, [&] { terminal.Present(screen, true); });
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("enlarge it.", seen)) << seen;
  EXPECT_TRUE(Contains(seen, "at least 80 x 25; this one is 70 x 20."));
  EXPECT_EQ(present.wait_for(200ms), std::future_status::timeout);
  pty.Resize(30, 100);
  ASSERT_EQ(present.wait_for(5s), std::future_status::ready);
  seen.clear();
  EXPECT_TRUE(pty.WaitFor("bottom", seen)) << seen;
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
  EXPECT_EQ(CheckStdioWith(pty.slave(), pty.slave(), "no-such-terminal"),
            "the terminal type \"no-such-terminal\" is not known");
  EXPECT_EQ(CheckStdioWith(pty.slave(), pty.slave(), ""),
            "TERM is not set, so the terminal type is unknown");
  EXPECT_EQ(CheckStdioWith(pty.slave(), pty.slave(), "xterm"), std::nullopt);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// Runs body in a child process that has a Terminal on the pty and the signal
// handlers installed; returns the child's wait status.
template <typename Body>
pid_t StartChild(Pty& pty, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, whose parent shares the session: a stop signal
    // stops it even when the tests run without job control.
    setpgid(0, 0);
    pc::InstallTerminalSignalHandlers();
    {
      pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
      TextScreen screen;
      screen.Locate(2, 2);
      screen.Print("child screen");
      terminal.Present(screen, true);
      body(terminal, screen);
    }
    _exit(0);
  }
  return pid;
}

TEST(Terminal, SignalRestoresTheTerminalAndEndsTheProgram) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    Pty pty;
    const tcflag_t before = pty.LocalModes();
    pid_t pid = StartChild(pty, [sig](pc::Terminal&, TextScreen&) { raise(sig); });
    std::string seen;
    EXPECT_TRUE(pty.WaitFor("\x1b[?1049l", seen)) << "signal " << sig;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    EXPECT_EQ(pty.LocalModes(), before) << "signal " << sig;
  }
}

TEST(Terminal, StopGivesTheTerminalBackAndContinueRedraws) {
  Pty pty;
  const tcflag_t before = pty.LocalModes();
  pid_t pid = StartChild(pty, [](pc::Terminal& terminal, TextScreen& screen) {
    raise(SIGTSTP);
    terminal.Present(screen, true);
  });
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  std::string seen;
  EXPECT_TRUE(pty.WaitFor("\x1b[?1049l", seen));
  EXPECT_EQ(pty.LocalModes(), before);
  kill(pid, SIGCONT);
  seen.clear();
  EXPECT_TRUE(pty.WaitFor("child screen", seen));
  EXPECT_TRUE(Contains(seen, "\x1b[?1049h"));
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vep
