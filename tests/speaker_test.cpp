/*
 * Checks that music strings become lists of tones and gaps, and that a sound on the test machine
 * reaches the tone sink and advances its clock.
 */
#include "pc/speaker.h"

#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace vep {
namespace {

TEST(Music, AlarmIsEightShortNotesAlternatingDAndA) {
  auto tones = pc::ParseMusic("L32DADADADA");
  ASSERT_EQ(tones.size(), 16u);  // eight notes, each a tone and its gap
  EXPECT_NEAR(tones[0].hz, 587.33, 0.01);
  EXPECT_NEAR(tones[2].hz, 880.0, 0.01);
  EXPECT_EQ(tones[1].hz, 0);
  EXPECT_NEAR(tones[0].seconds + tones[1].seconds, 0.0625, 1e-9);  // 1/32 at T120
}

TEST(Music, OctaveAndLengthCommands) {
  auto tones = pc::ParseMusic("L16O3EC");
  ASSERT_EQ(tones.size(), 4u);
  EXPECT_NEAR(tones[0].hz, 329.63, 0.01);
  EXPECT_NEAR(tones[2].hz, 261.63, 0.01);
  // At 120 quarter notes a minute a whole note lasts 2 s, so L16 gives 2 / 16 = 0.125 s, gap
  // included.
  EXPECT_NEAR(tones[2].seconds + tones[3].seconds, 0.125, 1e-9);
}

TEST(Music, UnknownCharactersAreSkipped) {
  EXPECT_EQ(pc::ParseMusic("xyz!").size(), 0u);
  EXPECT_EQ(pc::ParseMusic("ML C").size(), 1u);  // legato: no gap
}

TEST(Speaker, SoundTakesItsTimeOnTheClock) {
  test::TestPc t;
  t.pc->speaker().Sound(2500, 0.5);
  ASSERT_EQ(t.tones.tones.size(), 1u);
  EXPECT_EQ(t.tones.tones[0].hz, 2500);
  // The duration counts ticks, 18.2 to the second.
  EXPECT_NEAR(t.clock.Now(), 0.5 / 18.2, 1e-9);
}

}  // namespace
}  // namespace vep
