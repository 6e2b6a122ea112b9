#include "pc/pc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "program/quit_program.h"
#include "program/startup.h"
#include "run/run.h"

namespace vep {
namespace {

using pc::Key;

// A keyboard that can block, on virtual time: keys are typed at a set
// moment, all in one read, and every wait the program makes is kept.
class TypedAt : public pc::KeySource {
 public:
  TypedAt(pc::VirtualClock& clock, double at, std::vector<Key> typed)
      : clock_(clock), at_(at), typed_keys_(std::move(typed)) {}
  void Pump(std::vector<Key>& keys) override {
    if (!typed_ && clock_.Now() >= at_) {
      keys.insert(keys.end(), typed_keys_.begin(), typed_keys_.end());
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
  std::vector<Key> typed_keys_;
  bool typed_ = false;
};

struct WaitingPc {
  explicit WaitingPc(double key_at, std::vector<Key> typed = {Key::Char('x')})
      : keys(clock, key_at, std::move(typed)),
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

// Two presses of a trapped key in one read: the wait after the first handler
// does not block, so the second runs at once, not at the next input.
struct DueHandler {
  const char* name;
  void (*wait)(pc::Pc& pc);
  std::vector<double> waits;
};

class HandlerDue : public ::testing::TestWithParam<DueHandler> {};

TEST_P(HandlerDue, AWaitDoesNotBlockWhileAHandlerIsDue) {
  const Key f5 = Key::Extended(pc::scan::F(5));
  WaitingPc w(0.5, {f5, f5, Key::Char('x')});
  std::vector<double> runs;
  w.pc.traps().Arm(5, [&] { runs.push_back(w.clock.Now()); });
  w.pc.traps().Enable(5);
  GetParam().wait(w.pc);
  EXPECT_EQ(runs, (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(w.keys.waits, GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(
    Pc, HandlerDue,
    ::testing::Values(DueHandler{"WaitKey",
                                 [](pc::Pc& pc) { EXPECT_EQ(pc.WaitKey(), Key::Char('x')); },
                                 {pc::Pc::kForever}},
                      DueHandler{"Pause", [](pc::Pc& pc) { pc.Pause(2.0); }, {2.0, 1.5}}),
    [](const ::testing::TestParamInfo<DueHandler>& param) {
      return std::string(param.param.name);
    });

// The closing screen changes its colour four times a second until a key
// comes, and wakes no more often than that.
TEST(Pc, TheClosingScreenWakesFourTimesASecond) {
  constexpr double kKeyAt = 600.0;  // long after the closing animation
  WaitingPc w(kKeyAt);
  vep::Run run(w.pc, "");
  program::LoadTables(run);
  EXPECT_THROW(program::QuitProgram(run), ProgramEnd);
  std::size_t short_waits = 0;
  for (double seconds : w.keys.waits) short_waits += seconds <= 0.25 + 1e-9;
  // Most of the ten minutes is spent at the last screen, in waits of a
  // quarter second at most: about 2400 of them, not 60000.
  EXPECT_GT(short_waits, 2000u);
  EXPECT_LT(short_waits, static_cast<std::size_t>(kKeyAt * 4.0 + 100.0));
}

}  // namespace
}  // namespace vep
