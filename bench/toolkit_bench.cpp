// The block operations of the screen toolkit, which the slides and curtains
// call many times in a row.
#include <benchmark/benchmark.h>

#include <memory>

#include "pc/pc.h"
#include "run/run.h"
#include "ui/toolkit.h"

namespace {

class NoKeys : public pc::KeySource {
 public:
  void Pump(std::vector<pc::Key>&) override {}
};

// Members are built in the order declared: pc is made from the four devices above it and run from
// pc, so neither can move up.
struct Bench {
  pc::VirtualClock clock;
  NoKeys keys;
  pc::NullDisplay display;
  pc::SilentSpeaker sound;
  pc::Pc pc{pc::Devices{clock, keys, display, sound, std::make_unique<pc::NullPrinter>(), false, "",
                        "", ""}};
  vep::Run run{pc, ""};
};

void BM_RScrollPanel(benchmark::State& state) {
  // Built before the loop, so its setup is not timed; the iterations all scroll the same screen.
  Bench b;
  for (auto _ : state) vep::ui::RScroll(b.run, 3, 11, 19, 70, 1);
}
BENCHMARK(BM_RScrollPanel);

void BM_LScrollBanner(benchmark::State& state) {
  Bench b;
  for (auto _ : state) vep::ui::LScroll(b.run, 5, 12, 15, 71, 1);
}
BENCHMARK(BM_LScrollBanner);

void BM_SaveAndRestoreScreen(benchmark::State& state) {
  Bench b;
  vep::ScreenBuffer buffer{};
  for (auto _ : state) {
    // The pair is timed as one. Restoring what was just saved leaves every iteration the same
    // screen to start from.
    vep::ui::ScrnSave(b.run, 1, 1, 25, 80, buffer);
    vep::ui::ScrnRest(b.run, 1, 1, 25, 80, buffer);
  }
}
BENCHMARK(BM_SaveAndRestoreScreen);

void BM_PaintBox(benchmark::State& state) {
  Bench b;
  for (auto _ : state) vep::ui::PaintBox(b.run, 3, 11, 19, 71, 48);
}
BENCHMARK(BM_PaintBox);

void BM_CurtainDown(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    // One iteration is 17 scrolls, as many as there are rows from 3 to 19 (19 - 3 + 1).
    for (int i = 0; i < 17; ++i) vep::ui::ScrollWindow(b.run, 3, 11, 19, 71, 257, 0x70);
  }
}
BENCHMARK(BM_CurtainDown);

}  // namespace
