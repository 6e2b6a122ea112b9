#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "preview/image.h"

namespace vep::preview {

// Finds colours in a palette of at most 256, adding those not there yet:
// a small open-addressed table from 24-bit colours to palette indices.
class ColourTable {
 public:
  // The colour's index in `palette`, added at its end when new; -1 when the
  // palette is full. The palette grows only through this table.
  int IndexOf(Rgb colour, std::vector<Rgb>& palette) {
    const std::uint32_t rgb =
        std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
    std::size_t slot = (rgb * 2654435761u) >> 22;
    for (;; slot = (slot + 1) % kSlots) {
      if (keys_[slot] == rgb + 1) return values_[slot];
      if (keys_[slot] != 0) continue;
      if (palette.size() == 256) return -1;
      keys_[slot] = rgb + 1;
      values_[slot] = static_cast<std::uint8_t>(palette.size());
      palette.push_back(colour);
      return values_[slot];
    }
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // at most a quarter full
  std::array<std::uint32_t, kSlots> keys_{};   // colour + 1; 0 for an empty slot
  std::array<std::uint8_t, kSlots> values_{};
};

}  // namespace vep::preview
