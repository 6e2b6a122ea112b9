/*
 * Checks the square wave's levels, pitch, joins between blocks and silences at 48000 frames a
 * second, and the turning of seconds into frames.
 */
#include "host/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace vep {
namespace {

std::vector<std::int16_t> Wave(double hz, std::uint64_t first, std::size_t frames) {
  // Filled with 123, which is neither level nor silence, so a frame left unwritten shows.
  std::vector<std::int16_t> out(frames, 123);
  pc::SquareWave(hz, 48000, 1000, first, out);
  return out;
}

int SignChanges(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    changes += (samples[i] > 0) != (samples[i - 1] > 0);
  return changes;
}

TEST(SquareWave, HalfPeriodsHighThenLow) {
  std::vector<std::int16_t> one = Wave(1000, 0, 48);  // one period of 48 frames
  for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(one[i], 1000) << i;
  for (std::size_t i = 24; i < 48; ++i) EXPECT_EQ(one[i], -1000) << i;
}

TEST(SquareWave, FrequencyHoldsOverASecond) {
  // 2500 periods have 5000 halves, with 4999 changes between them; 440 give 879.
  EXPECT_EQ(SignChanges(Wave(2500, 0, 48000)), 4999);
  EXPECT_EQ(SignChanges(Wave(440, 0, 48000)), 879);
}

TEST(SquareWave, BlockMadeInPiecesIsTheSame) {
  std::vector<std::int16_t> whole = Wave(697, 0, 1000);
  std::vector<std::int16_t> pieces = Wave(697, 0, 333);
  // Starts at frame 333, so the phase must follow from the absolute frame number.
  std::vector<std::int16_t> rest = Wave(697, 333, 667);
  pieces.insert(pieces.end(), rest.begin(), rest.end());
  EXPECT_EQ(pieces, whole);
}

TEST(SquareWave, RestsAndInaudibleTonesAreSilent) {
  EXPECT_EQ(Wave(0, 0, 100), std::vector<std::int16_t>(100, 0));
  EXPECT_EQ(Wave(30000, 0, 100), std::vector<std::int16_t>(100, 0));  // above half the rate
}

TEST(SquareWave, FramesOfADuration) {
  EXPECT_EQ(pc::FramesOf(0.5, 48000), 24000u);
  // 0.5 / 18.2 * 48000 is 1318.68, rounded to the nearest frame.
  EXPECT_EQ(pc::FramesOf(0.5 / 18.2, 48000), 1319u);  // the prompt beep: half a tick
  EXPECT_EQ(pc::FramesOf(0, 48000), 0u);
  EXPECT_EQ(pc::FramesOf(-1, 48000), 0u);
}

}  // namespace
}  // namespace vep
