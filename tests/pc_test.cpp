#include "pc/pc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/quit_program.h"
#include "app/startup.h"
#include "run/run.h"

namespace vep {
namespace {

using pc::Key;

// A keyboard that can block, on virtual time: one key is typed at a set
// moment, and every wait the program makes is kept.
class TypedAt : public pc::KeySource {
 public:
  TypedAt(pc::VirtualClock& clock, double at) : clock_(clock), at_(at) {}
  void Pump(std::vector<Key>& keys) override {
    if (!typed_ && clock_.Now() >= at_) {
      keys.push_back(Key::Char('x'));
      typed_ = true;
    }
  }
  bool Await(double seconds) override {
    waits.push_back(seconds);
    const double until = typed_ ? clock_.Now() + seconds : std::min(at_, clock_.Now() + seconds);
    if (std::isinf(until)) throw pc::VirtualTimeExceeded();
    clock_.Sleep(until - clock_.Now());
    return true;
  }
  std::vector<double> waits;

 private:
  pc::VirtualClock& clock_;
  double at_;
  bool typed_ = false;
};

struct WaitingPc {
  explicit WaitingPc(double key_at)
      : keys(clock, key_at),
        pc(pc::Devices{clock, keys, display, sound, std::make_unique<pc::NullPrinter>(), false, "",
                       "", ""}) {}
  pc::VirtualClock clock;
  TypedAt keys;
  pc::NullDisplay display;
  pc::SilentSpeaker sound;
  pc::Pc pc;
};

TEST(Pc, AWaitForAKeyWakesOnlyWhenTheKeyComes) {
  WaitingPc w(30.0);
  EXPECT_EQ(w.pc.WaitKey(), Key::Char('x'));
  EXPECT_DOUBLE_EQ(w.clock.Now(), 30.0);
  ASSERT_EQ(w.keys.waits.size(), 1u);
  EXPECT_TRUE(std::isinf(w.keys.waits[0]));
}

TEST(Pc, APauseWaitsOnceForItsWholeLength) {
  WaitingPc w(100.0);
  w.pc.Pause(2.0);
  EXPECT_DOUBLE_EQ(w.clock.Now(), 2.0);
  EXPECT_EQ(w.keys.waits, std::vector<double>{2.0});
}

TEST(Pc, AKeyTypedDuringAPauseWakesItAndThePauseGoesOn) {
  WaitingPc w(0.5);
  w.pc.Pause(2.0);
  EXPECT_DOUBLE_EQ(w.clock.Now(), 2.0);
  ASSERT_EQ(w.keys.waits.size(), 2u);
  EXPECT_DOUBLE_EQ(w.keys.waits[1], 1.5);
  EXPECT_TRUE(w.pc.keyboard().KeyWaiting());
}

// The closing screen changes its colour four times a second until a key
// comes, and wakes no more often than that.
TEST(Pc, TheClosingScreenWakesFourTimesASecond) {
  constexpr double kKeyAt = 600.0;  // long after the closing animation
  WaitingPc w(kKeyAt);
  vep::Run run(w.pc, "");
  app::LoadTables(run);
  EXPECT_THROW(app::QuitProgram(run), ProgramEnd);
  std::size_t short_waits = 0;
  for (double seconds : w.keys.waits) short_waits += seconds <= 0.25 + 1e-9;
  // Most of the ten minutes is spent at the last screen, in waits of a
  // quarter second at most: about 2400 of them, not 60000.
  EXPECT_GT(short_waits, 2000u);
  EXPECT_LT(short_waits, static_cast<std::size_t>(kKeyAt * 4.0 + 100.0));
}

}  // namespace
}  // namespace vep
