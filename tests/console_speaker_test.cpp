/*
 * Checks the timer divisor worked out for a tone, and that a pseudo-terminal is refused.
 */
#include "host/console_speaker.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace vep {
namespace {

TEST(ConsoleSpeaker, TimerDivisorOfATone) {
  // The PC timer counts at about 1193182 Hz: 1193182 / 1000 gives 1193, but 1193182 / 18 gives
  // 66287, beyond 16 bits.
  EXPECT_EQ(pc::TimerDivisor(1000), 1193);
  EXPECT_EQ(pc::TimerDivisor(2500), 477);
  EXPECT_EQ(pc::TimerDivisor(37), 32248);
  EXPECT_EQ(pc::TimerDivisor(0), 0);   // a rest
  EXPECT_EQ(pc::TimerDivisor(18), 0);  // below what the timer can make
}

TEST(ConsoleSpeaker, TerminalEmulatorHasNoConsoleSpeaker) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(pc::ConsoleSpeaker::Open(slave), nullptr);
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace vep
