#pragma once

#include <cstdint>
#include <span>

namespace pc {

// Samples of the speaker's square wave for a tone of hz (0 or above half the
// sample rate: silence, as such a tone cannot be heard), from frame first of
// the tone on. Each frame depends only on its number, so a block can be made
// again after a partial write.
void SquareWave(double hz, int sample_rate, std::int16_t amplitude, std::uint64_t first,
                std::span<std::int16_t> out);

// The number of frames that last seconds.
std::uint64_t FramesOf(double seconds, int sample_rate);

}  // namespace pc
