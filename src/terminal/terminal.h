#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/open_result.h"
#include "pc/display.h"
#include "pc/keyboard.h"
#include "pc/text_screen.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_restore.h"

struct screen;

namespace pc {

// Thrown by Terminal::Pump once a signal (SIGINT, SIGTERM, SIGHUP) or the
// terminal hanging up asks the program to end.
struct TerminalEnd {
  int signal;
};

// The text screen and the keyboard of the PC in a real terminal, through
// ncursesw. One Terminal at a time; it puts the terminal back as it found it
// when it is destroyed, and (with InstallTerminalSignalHandlers) when a
// signal ends the program.
class Terminal : public Display, public KeySource {
 public:
  static constexpr int kMinRows = TextScreen::kRows;
  static constexpr int kMinCols = TextScreen::kCols;

  // Why the program cannot run on standard input and output, or nothing:
  // either is no terminal, or TERM is not set. Whether TERM names a usable
  // type the terminal finds out as it reads the type's entry (Open).
  static std::optional<std::string> CheckStdio();

  // The terminal on standard input and output. Throws std::runtime_error
  // when TERM names no known type or one that cannot move the cursor (dumb),
  // or the terminal cannot be set up, with the terminal left as it was. Sets LC_CTYPE from the
  // environment, or to C.UTF-8 when that is not UTF-8, since the glyphs need UTF-8.
  Terminal();
  // The same, or why it cannot be had.
  static OpenResult<Terminal> Open();
  // A terminal on other descriptors (the far side of a pseudo-terminal in
  // tests), of the given terminfo type. The descriptors stay the caller's.
  Terminal(int in_fd, int out_fd, const char* type);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // False on a terminal without colours: the PC is then a monochrome one.
  bool HasColours() const { return depth_ != ColourDepth::kMono; }

  void Present(const TextScreen& screen, bool waiting) override;
  // Reads the keys typed; at a step boundary between two reads the terminal
  // is read only once kReadInterval has passed, so that a busy loop costs no
  // system call per step. Throws TerminalEnd.
  void Pump(std::vector<Key>& keys) override;
  // Blocks until input arrives, a signal comes or the time is over.
  bool Await(double seconds) override;

  static constexpr std::chrono::milliseconds kReadInterval{10};

 private:
  // What one drawing of the screen showed.
  struct Frame {
    std::array<Cell, TextScreen::kRows * TextScreen::kCols> cells{};
    TextScreen::Palette palette{};
    bool monochrome = false;
    bool cursor_shown = true;
    int cursor_row = 1;
    int cursor_col = 1;
    int cursor_start = 6;
    std::uint64_t generation = 0;
  };
  // How one attribute is drawn: ncurses video attributes and colour pair.
  struct Style {
    unsigned attrs = 0;
    int pair = 0;
    bool hidden = false;
    bool ready = false;
  };

  void SetUp(const char* type);
  void Close();
  static Frame Capture(const TextScreen& screen);
  void Draw(const Frame& frame);
  void DrawCells(const Frame& frame, bool all);
  void DrawCursor(const Frame& frame);
  void SetCursorStyle(const Frame& frame);
  const Style& StyleOf(std::uint8_t attr, const Frame& frame);
  void OnResize();
  void SyncSize();
  bool TooSmall() const;
  void WaitForSize();
  void ShowSizeMessage();
  void AskToGrow();
  bool Ending() const;
  void ReadInput(std::vector<Key>& keys);
  void CheckResumed();
  void ArmRestore();
  void Put(const std::string& bytes);

  TerminalModes modes_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  screen* screen_ = nullptr;
  ColourDepth depth_ = ColourDepth::kMono;
  std::string set_style_;    // DECSCUSR with %d, when the terminal has it
  std::string reset_style_;  // the terminal's own cursor style again
  std::string meta_on_;
  std::string meta_off_;
  bool alternate_screen_ = false;
  KeyDecoder decoder_;

  Frame shown_;
  std::optional<Frame> held_;
  bool force_ = true;   // the terminal shows nothing of shown_
  bool drawn_ = false;  // a frame has been drawn: the first waits to be full
  std::array<Style, 256> styles_{};
  std::optional<CursorStyle> cursor_style_;  // as last set; nothing after a stop
  bool style_changed_ = false;
  std::optional<bool> cursor_visible_;
  std::chrono::steady_clock::time_point last_draw_{};
  std::chrono::steady_clock::time_point last_read_{};
  bool input_ready_ = true;  // a wait saw input, or nothing is known yet
  bool hung_up_ = false;
  bool asked_to_grow_ = false;
};

}  // namespace pc
