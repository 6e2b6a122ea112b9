// What the screen animations cost on the wire: frames are drawn into a
// pseudo-terminal, and a thread counts the bytes arriving on its far side.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "pc/pc.h"
#include "pc/text_screen.h"
#include "program/quit_program.h"
#include "program/startup.h"
#include "run/run.h"
#include "terminal/terminal.h"

namespace {

using pc::Cell;
using pc::TextScreen;
using namespace std::chrono_literals;

class DrainedPty {
 public:
  DrainedPty() {
    winsize size{};
    size.ws_row = TextScreen::kRows;
    size.ws_col = TextScreen::kCols;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    drain_ = std::thread([this] { Drain(); });
  }
  ~DrainedPty() {
    stop_ = true;
    drain_.join();
    ::close(master_);
    ::close(slave_);
  }
  DrainedPty(const DrainedPty&) = delete;
  DrainedPty& operator=(const DrainedPty&) = delete;

  int slave() const { return slave_; }
  // Waits until the terminal has written everything, then restarts the count.
  std::uint64_t TakeBytes() {
    std::uint64_t seen = bytes_;
    do {
      seen = bytes_;
      std::this_thread::sleep_for(30ms);
    } while (bytes_ != seen);
    return bytes_.exchange(0);
  }

 private:
  void Drain() {
    char buf[65536];
    pollfd p{master_, POLLIN, 0};
    while (!stop_) {
      if (::poll(&p, 1, 10) <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) bytes_ += static_cast<std::uint64_t>(n);
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> bytes_{0};
  std::thread drain_;
};

using Cells = std::array<Cell, TextScreen::kRows * TextScreen::kCols>;

Cells Snapshot(const TextScreen& screen) {
  Cells cells;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      cells[static_cast<std::size_t>((r - 1) * TextScreen::kCols + c - 1)] = screen.At(r, c);
    }
  }
  return cells;
}

std::uint64_t Changed(const Cells& before, const TextScreen& screen) {
  Cells after = Snapshot(screen);
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < after.size(); ++i) n += before[i] != after[i];
  return n;
}

constexpr Cell kBackdrop{0xB0, 0x17};  // light shade, white on blue

void FillBackdrop(TextScreen& screen) {
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) screen.At(r, c) = kBackdrop;
  }
}

// A 17 x 61 window: a double box with lines of text in it.
void DrawWindow(TextScreen& screen, int top, int left) {
  constexpr int kHeight = 17;
  constexpr int kWidth = 61;
  for (int r = 0; r < kHeight; ++r) {
    for (int c = 0; c < kWidth; ++c) {
      std::uint8_t ch = static_cast<std::uint8_t>('a' + (r * 7 + c) % 26);
      if (r == 0 || r == kHeight - 1) ch = 0xCD;
      if (c == 0 || c == kWidth - 1) ch = 0xBA;
      screen.At(top + r, left + c) = Cell{ch, 0x1E};
    }
  }
}

void Report(benchmark::State& state, DrainedPty& pty, std::uint64_t cells) {
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(pty.TakeBytes()), benchmark::Counter::kAvgIterations);
  state.counters["cells_per_frame"] =
      benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
}

// The window slides right one column a frame, over a backdrop, and starts
// again from the left once it reaches the edge.
void BM_SlideWindowRight(benchmark::State& state) {
  DrainedPty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  screen.ShowCursor(false);
  FillBackdrop(screen);
  int left = 1;
  DrawWindow(screen, 5, left);
  terminal.Present(screen, true);
  pty.TakeBytes();
  std::uint64_t cells = 0;
  for (auto _ : state) {
    Cells before = Snapshot(screen);
    left = left + 61 > TextScreen::kCols ? 1 : left + 1;
    FillBackdrop(screen);
    DrawWindow(screen, 5, left);
    screen.Touch();
    cells += Changed(before, screen);
    terminal.Present(screen, true);
  }
  Report(state, pty, cells);
}
BENCHMARK(BM_SlideWindowRight)->Unit(benchmark::kMicrosecond);

// The window's lines scroll down one a frame, a new line of a file list at
// the top.
void BM_ScrollWindowDown(benchmark::State& state) {
  DrainedPty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  TextScreen screen;
  screen.ShowCursor(false);
  FillBackdrop(screen);
  DrawWindow(screen, 5, 10);
  terminal.Present(screen, true);
  pty.TakeBytes();
  std::uint64_t cells = 0;
  int line = 0;
  for (auto _ : state) {
    Cells before = Snapshot(screen);
    screen.ScrollWindow(6, 11, 20, 69, 256 + 1, 0x1E);
    char text[64];
    std::snprintf(text, sizeof text, "FILE%04d.DAT %8d  %02d-%02d-88   ARCHIVE%03d.ZIP %6d", line,
                  line * 7919 % 1000000, line % 12 + 1, line % 28 + 1, line * 37 % 1000,
                  line * 104729 % 100000);
    for (int c = 11; c <= 69 && text[c - 11] != '\0'; ++c) {
      screen.At(6, c) = Cell{static_cast<std::uint8_t>(text[c - 11]), 0x1E};
    }
    ++line;
    screen.Touch();
    cells += Changed(before, screen);
    terminal.Present(screen, true);
  }
  Report(state, pty, cells);
}
BENCHMARK(BM_ScrollWindowDown)->Unit(benchmark::kMicrosecond);

// Counts what each drawing the program asks for changes on the screen, and
// passes it on to the terminal.
class CountingDisplay : public pc::Display {
 public:
  explicit CountingDisplay(pc::Display& inner) : inner_(inner) {}
  void Present(const TextScreen& screen, bool waiting) override {
    cells += Changed(last_, screen);
    last_ = Snapshot(screen);
    ++frames;
    inner_.Present(screen, waiting);
  }
  std::uint64_t frames = 0;
  std::uint64_t cells = 0;

 private:
  pc::Display& inner_;
  Cells last_{};
};

// Nothing typed until the program waits for a key; then one key.
class KeyWhenAsked : public pc::KeySource {
 public:
  void Pump(std::vector<pc::Key>& keys) override {
    if (asked_) keys.push_back(pc::Key::Char(' '));
    asked_ = false;
  }
  void Idle() override { asked_ = true; }

 private:
  bool asked_ = false;
};

// The whole closing screen of the program, drawn into a pseudo-terminal on
// the virtual clock: the bytes on the wire against the cells that changed.
void BM_QuitSequence(benchmark::State& state) {
  DrainedPty pty;
  pc::Terminal terminal(pty.slave(), pty.slave(), "xterm-256color");
  CountingDisplay display(terminal);
  std::uint64_t frames = 0;
  std::uint64_t cells = 0;
  for (auto _ : state) {
    pc::VirtualClock clock;
    KeyWhenAsked keys;
    pc::SilentSpeaker sound;
    pc::Pc pc(pc::Devices{clock, keys, display, sound, std::make_unique<pc::NullPrinter>(), false,
                          "", "", ""});
    vep::Run run(pc, "");
    vep::program::LoadTables(run);
    run.settings.SoundPrompts = state.range(0) != 0;
    display.frames = 0;
    display.cells = 0;
    try {
      vep::program::QuitProgram(run);
    } catch (const vep::ProgramEnd&) {
    }
    frames += display.frames;
    cells += display.cells;
  }
  const double bytes = static_cast<double>(pty.TakeBytes());
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["bytes_per_frame"] =
      bytes / static_cast<double>(std::max<std::uint64_t>(frames, 1));
  state.counters["cells_per_frame"] =
      static_cast<double>(cells) / static_cast<double>(std::max<std::uint64_t>(frames, 1));
}
BENCHMARK(BM_QuitSequence)->Arg(0)->Arg(1)->ArgName("sound")->Unit(benchmark::kMillisecond);

}  // namespace
