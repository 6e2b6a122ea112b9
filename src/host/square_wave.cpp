/*
 * Computes square-wave samples from the parity of elapsed half periods, keeping no phase between
 * calls, and converts durations to frame counts.
 */
#include "host/square_wave.h"

#include <cmath>

namespace pc {

void SquareWave(double hz, int sample_rate, std::int16_t amplitude, std::uint64_t first,
                std::span<std::int16_t> out) {
  const bool audible = hz > 0 && hz * 2 <= sample_rate;
  const double half_periods_per_frame = audible ? 2 * hz / sample_rate : 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!audible) {
      out[i] = 0;
      continue;
    }
    // At 1000 Hz and 8000 frames a second, frames 0-3 give 0, frames 4-7 give 1.
    const auto half = static_cast<std::uint64_t>(
        std::floor(static_cast<double>(first + i) * half_periods_per_frame));
    out[i] = half % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
  }
}

std::uint64_t FramesOf(double seconds, int sample_rate) {
  // The negated test also turns NaN into 0.
  if (!(seconds > 0)) return 0;
  return static_cast<std::uint64_t>(std::llround(seconds * sample_rate));
}

}  // namespace pc
