#include "terminal/terminal.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "base/cp437.h"
#include "base/error_text.h"
#include "terminal/size_message.h"
#include "terminal/terminal_restore.h"

// Last: its capability macros (lines, columns, ...) must not meet our names.
#include <term.h>

namespace pc {

namespace {

constexpr int kEscDelayMs = 25;
constexpr int kSizePollMs = 100;
// How long a terminal asked to grow gets to do so before the message shows.
constexpr int kGrowWaitMs = 300;
constexpr int kGrowPollMs = 20;
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// Box-drawing glyphs need a UTF-8 locale; a terminal without LANG set is
// almost always UTF-8 all the same.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Drops the $<n> delays of a terminfo string, which only tputs understands.
std::string StripPadding(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A string capability of the current terminal, or "" when it has none.
std::string Cap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return StripPadding(value);
}

std::FILE* OpenStream(int fd, const char* mode) {
  int copy = ::dup(fd);
  std::FILE* stream = copy < 0 ? nullptr : ::fdopen(copy, mode);
  if (stream == nullptr) {
    const int error = errno;
    if (copy >= 0) ::close(copy);
    throw std::runtime_error("cannot open the terminal: " + ErrorText(error));
  }
  return stream;
}

// The terminal type asked for: $TERM unless one is named.
std::string TypeName(const char* type) {
  if (type == nullptr) type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

// newterm says nothing of why it failed: it had no descriptor left to read
// the type's entry with, or the type has none.
std::string WhyNoScreen(const char* type, int fd) {
  const int probe = ::dup(fd);
  if (probe < 0) return "cannot set up the terminal: " + ErrorText(errno);
  ::close(probe);
  const std::string name = TypeName(type);
  int error = 0;
  if (setupterm(name.c_str(), fd, &error) != OK) {
    return "the terminal type \"" + name + "\" is not known";
  }
  del_curterm(cur_term);
  return "cannot set up the terminal";
}

// The string of a capability as ncurses itself sends it, or nullptr.
char* OwnString(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
  return value;
}

// Until it has once left its screen and come back, ncurses writes to the
// terminal at every cursor move, dozens of writes a frame. It leaves and comes
// back here, before colours and before anything is drawn, so that a frame goes
// out as its buffer fills, and the terminal's palette is left alone. Its own
// strings that leave and enter the terminal's alternate screen are emptied
// meanwhile (tigetstr gives the very bytes it sends), so that the terminal
// enters that screen once, at newterm, and is not seen leaving it.
void LeaveAndComeBack() {
  char* enter = OwnString("smcup");
  char* leave = OwnString("rmcup");
  const char first_of_enter = enter != nullptr ? *enter : '\0';
  const char first_of_leave = leave != nullptr ? *leave : '\0';
  if (enter != nullptr) *enter = '\0';
  if (leave != nullptr) *leave = '\0';
  endwin();
  doupdate();
  if (enter != nullptr) *enter = first_of_enter;
  if (leave != nullptr) *leave = first_of_leave;
}

unsigned VideoAttributes(const CellLook& look) {
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.underline) attrs |= A_UNDERLINE;
  if (look.reverse) attrs |= A_REVERSE;
  if (look.blink) attrs |= A_BLINK;
  return static_cast<unsigned>(attrs);
}

// A blank cell of the style; a glyph takes the blank's place.
cchar_t Blank(unsigned attrs, int pair) {
  const wchar_t blank[2] = {L' ', L'\0'};
  cchar_t out;
  setcchar(&out, blank, static_cast<attr_t>(attrs), 0, &pair);
  return out;
}

std::size_t CellIndex(int row, int col) {
  return static_cast<std::size_t>((row - 1) * TextScreen::kCols + (col - 1));
}

}  // namespace

std::optional<std::string> Terminal::CheckStdio() {
  if (!::isatty(STDIN_FILENO)) return "standard input is not a terminal";
  if (!::isatty(STDOUT_FILENO)) return "standard output is not a terminal";
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return "TERM is not set, so the terminal type is unknown";
  return std::nullopt;
}

Terminal::Terminal() : Terminal(STDIN_FILENO, STDOUT_FILENO, nullptr) {}

Terminal::Terminal(int in_fd, int out_fd, const char* type) {
  UseUtf8Locale();
  modes_.in_fd = in_fd;
  modes_.out_fd = out_fd;
  tcgetattr(in_fd, &modes_.shell);
  // Whatever fails on the way leaves the terminal as it was found.
  try {
    SetUp(type);
  } catch (...) {
    Close();
    throw;
  }
}

void Terminal::SetUp(const char* type) {
  in_ = OpenStream(modes_.in_fd, "r");
  out_ = OpenStream(modes_.out_fd, "w");
  // newterm reads the type's entry; it is read once, and nothing has been
  // sent to the terminal when it is found wanting.
  screen_ = newterm(type, out_, in_);
  if (screen_ == nullptr) throw std::runtime_error(WhyNoScreen(type, modes_.out_fd));
  set_term(screen_);
  if (Cap("cup").empty()) {
    reset_shell_mode();
    delscreen(screen_);
    screen_ = nullptr;
    throw std::runtime_error("the terminal type \"" + TypeName(type) + "\" cannot move the cursor");
  }
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  LeaveAndComeBack();
  if (has_colors()) {
    start_color();
    use_default_colors();
    depth_ = DepthOf(COLORS);
  }
  set_style_ = Cap("Ss");
  reset_style_ = set_style_.empty() ? "" : Cap("Se");
  // xterm sends Alt-letters with the eighth bit set unless told to send Esc
  // first; its own setting is saved and put back at the end.
  if (std::string_view(termname()).starts_with("xterm")) {
    meta_on_ = "\x1b[?1036s\x1b[?1036h";
    meta_off_ = "\x1b[?1036r";
  }
  alternate_screen_ = !Cap("smcup").empty() && !Cap("rmcup").empty();
  Put(meta_on_);
  ArmRestore();
  // The program's first frames (a cleared screen, then one being drawn) are
  // held back like any other, so the first the terminal shows is full; and a
  // read of keys before it must not refresh the empty screen.
  untouchwin(stdscr);
  last_draw_ = std::chrono::steady_clock::now();
}

Terminal::~Terminal() { Close(); }

OpenResult<Terminal> Terminal::Open() {
  try {
    return std::make_unique<Terminal>();
  } catch (const std::exception& e) {
    return OpenResult<Terminal>::Failure(e.what());
  }
}

// Puts the terminal back as it was found, as far as it was set up.
void Terminal::Close() {
  if (screen_ != nullptr) {
    if (style_changed_) Put(reset_style_);
    Put(meta_off_);
    endwin();
    // Without a screen of its own to leave, the program's screen is wiped.
    if (!alternate_screen_) Put(Cap("clear"));
    DisarmTerminalRestore();
    delscreen(screen_);
  }
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
}

// Writes straight to the terminal, past ncurses, which has nothing of its own
// waiting to be written whenever this is called.
void Terminal::Put(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(modes_.out_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The bytes a signal handler writes to leave full-screen mode, and those
// that enter it again after a stop.
void Terminal::ArmRestore() {
  tcgetattr(modes_.in_fd, &modes_.program);
  std::string leave = Cap("sgr0") + Cap("cnorm");
  if (style_changed_) leave += reset_style_;
  leave += meta_off_ + Cap("rmkx");
  if (alternate_screen_) {
    std::string cup = Cap("cup");
    if (!cup.empty()) leave += tiparm(cup.c_str(), LINES - 1, 0);
    leave += Cap("rmcup");
  } else {
    leave += Cap("clear");
  }
  std::string enter = Cap("smcup") + Cap("smkx") + meta_on_;
  if (cursor_visible_ == false) enter += Cap("civis");
  ArmTerminalRestore(modes_, leave, enter);
}

Terminal::Frame Terminal::Capture(const TextScreen& screen) {
  Frame frame;
  frame.cells = screen.Cells();
  frame.palette = screen.palette();
  frame.monochrome = screen.Monochrome();
  frame.cursor_shown = screen.CursorVisible();
  frame.cursor_row = screen.Row();
  frame.cursor_col = screen.Column();
  frame.cursor_start = screen.CursorStart();
  frame.generation = screen.Generation();
  return frame;
}

void Terminal::Present(const TextScreen& screen, bool waiting) {
  CheckResumed();
  if (!force_ && screen.Generation() == shown_.generation) return;
  if (!waiting && (!force_ || !drawn_) &&
      std::chrono::steady_clock::now() - last_draw_ < kFrameInterval) {
    held_ = Capture(screen);
    return;
  }
  Draw(Capture(screen));
}

bool Terminal::Ending() const { return hung_up_ || EndSignal() != 0; }

void Terminal::Pump(std::vector<Key>& keys) {
  if (hung_up_) throw TerminalEnd{SIGHUP};
  if (int sig = EndSignal()) throw TerminalEnd{sig};
  CheckResumed();
  if (TakeTerminalResized()) SyncSize();
  const auto now = std::chrono::steady_clock::now();
  if (input_ready_ || now - last_read_ >= kReadInterval) {
    ReadInput(keys);
    last_read_ = now;
    input_ready_ = false;
  }
  if (force_ && drawn_) {
    Draw(held_ ? *held_ : shown_);
  } else if (held_ && now - last_draw_ >= kFrameInterval) {
    Draw(*held_);
  }
}

bool Terminal::Await(double seconds) {
  if (Ending() || input_ready_) return true;
  // A frame held back is drawn when its time comes, not after the wait.
  if (held_) {
    const std::chrono::duration<double> due =
        last_draw_ + kFrameInterval - std::chrono::steady_clock::now();
    seconds = std::min(seconds, due.count());
  }
  int timeout = -1;
  if (std::isfinite(seconds)) {
    timeout = static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 86400.0) * 1000.0));
  }
  pollfd input{modes_.in_fd, POLLIN, 0};
  if (PollOrSignal(input, timeout) > 0) {
    input_ready_ = true;
    // The terminal is gone (a closed window, a dropped line).
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hung_up_ = true;
  }
  return true;
}

// Everything typed so far, as far as the terminal library has it.
void Terminal::ReadInput(std::vector<Key>& keys) {
  wint_t ch = 0;
  for (;;) {
    int result = wget_wch(stdscr, &ch);
    if (result == ERR) break;
    if (result == KEY_CODE_YES) {
      int code = static_cast<int>(ch);
      if (code == KEY_RESIZE) {
        OnResize();
        continue;
      }
      const char* name = keyname(code);
      decoder_.KeyCode(code, name != nullptr ? name : "", keys);
    } else {
      decoder_.Char(static_cast<char32_t>(ch), keys);
    }
  }
  decoder_.Idle(keys);
}

void Terminal::CheckResumed() {
  if (!TakeTerminalResumed()) return;
  force_ = true;
  cursor_style_.reset();
  cursor_visible_.reset();
}

void Terminal::OnResize() {
  force_ = true;
  ArmRestore();
  if (TooSmall()) WaitForSize();
}

bool Terminal::TooSmall() const { return LINES < kMinRows || COLS < kMinCols; }

// The size as the terminal has it now, for when no SIGWINCH told ncurses.
void Terminal::SyncSize() {
  winsize size{};
  if (::ioctl(modes_.out_fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return;
  if (size.ws_row == LINES && size.ws_col == COLS) return;
  resize_term(size.ws_row, size.ws_col);
  force_ = true;
  ArmRestore();
}

void Terminal::ShowSizeMessage() {
  werase(stdscr);
  int row = 0;
  for (const std::string& line : SizeMessage(kMinCols, kMinRows, COLS, LINES)) {
    mvwaddstr(stdscr, row++, 0, line.c_str());
  }
  wrefresh(stdscr);
}

// The most common terminal has one row too few. A terminal that takes the
// window-size request of xterm grows at once; one that does not ignores it.
// Asked once: a user who makes the window smaller again means it.
void Terminal::AskToGrow() {
  if (asked_to_grow_) return;
  asked_to_grow_ = true;
  Put("\x1b[8;" + std::to_string(std::max(LINES, kMinRows)) + ";" +
      std::to_string(std::max(COLS, kMinCols)) + "t");
  for (int waited = 0; waited < kGrowWaitMs && TooSmall() && !Ending(); waited += kGrowPollMs) {
    pollfd nothing{-1, 0, 0};
    PollOrSignal(nothing, kGrowPollMs);
    SyncSize();
  }
}

// Shows what is wrong and waits for a larger terminal. Keys typed meanwhile
// are dropped: the user cannot see what they would act on.
void Terminal::WaitForSize() {
  AskToGrow();
  while (TooSmall() && !Ending()) {
    ShowSizeMessage();
    wtimeout(stdscr, kSizePollMs);
    wint_t ch = 0;
    wget_wch(stdscr, &ch);
    SyncSize();
  }
  wtimeout(stdscr, 0);
  force_ = true;
}

void Terminal::Draw(const Frame& frame) {
  SyncSize();
  if (TooSmall()) WaitForSize();
  bool all = force_;
  if (frame.palette != shown_.palette || frame.monochrome != shown_.monochrome) {
    for (Style& style : styles_) style.ready = false;
    if (depth_ != ColourDepth::kMono) reset_color_pairs();
    all = true;
  }
  if (force_) {
    clearok(curscr, TRUE);
    werase(stdscr);
  }
  DrawCells(frame, all);
  DrawCursor(frame);
  wnoutrefresh(stdscr);
  doupdate();
  SetCursorStyle(frame);
  shown_ = frame;
  held_.reset();
  force_ = false;
  drawn_ = true;
  last_draw_ = std::chrono::steady_clock::now();
}

const Terminal::Style& Terminal::StyleOf(std::uint8_t attr, const Frame& frame) {
  Style& style = styles_[attr];
  if (style.ready) return style;
  CellLook look = LookOf(attr, frame.palette, frame.monochrome ? ColourDepth::kMono : depth_);
  style.attrs = VideoAttributes(look);
  style.pair = 0;
  if (look.fg >= 0 && depth_ != ColourDepth::kMono)
    style.pair = std::max(0, alloc_pair(look.fg, look.bg));
  style.hidden = look.hidden;
  style.ready = true;
  return style;
}

// Each run of cells to draw on a row goes to ncurses in one call, which copies
// them into the window as they are: a cell at a time, ncurses takes every
// glyph apart again as text to be written.
void Terminal::DrawCells(const Frame& frame, bool all) {
  std::array<std::optional<cchar_t>, 256> blanks;
  std::array<cchar_t, TextScreen::kCols> run;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    int col = 1;
    while (col <= TextScreen::kCols) {
      const int start = col;
      std::size_t length = 0;
      for (; col <= TextScreen::kCols; ++col) {
        const Cell& cell = frame.cells[CellIndex(row, col)];
        if (!all && cell == shown_.cells[CellIndex(row, col)]) break;
        std::optional<cchar_t>& blank = blanks[cell.attr];
        const Style& style = StyleOf(cell.attr, frame);
        if (!blank) blank = Blank(style.attrs, style.pair);
        cchar_t& out = run[length++];
        out = *blank;
        if (!style.hidden) out.chars[0] = static_cast<wchar_t>(Cp437ToUnicode(cell.ch));
      }
      if (length > 0) {
        mvwadd_wchnstr(stdscr, row - 1, start - 1, run.data(), static_cast<int>(length));
      } else {
        ++col;
      }
    }
  }
}

void Terminal::DrawCursor(const Frame& frame) {
  wmove(stdscr, frame.cursor_row - 1, frame.cursor_col - 1);
  if (cursor_visible_ != frame.cursor_shown) {
    curs_set(frame.cursor_shown ? 1 : 0);
    cursor_visible_ = frame.cursor_shown;
    ArmRestore();  // a stop and continue must hide it again
  }
}

void Terminal::SetCursorStyle(const Frame& frame) {
  if (!frame.cursor_shown || set_style_.empty()) return;
  CursorStyle style = CursorStyleOf(frame.cursor_start, frame.monochrome);
  if (cursor_style_ == style) return;
  Put(tiparm(set_style_.c_str(), static_cast<int>(style)));
  cursor_style_ = style;
  if (!style_changed_) {
    style_changed_ = true;
    ArmRestore();  // now with the terminal's own style to put back
  }
}

}  // namespace pc
