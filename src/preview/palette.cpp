/*
 * Turns an RGB picture into one byte per pixel plus a palette, working row by row. A row equal to
 * the one above is copied, a run of one colour reuses the last index, and other pixels go through
 * the colour table, which is handed the palette to fill. A colour that gets no index ends the work
 * with no result.
 */
#include "preview/palette.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "preview/colour_table.h"

namespace vep::preview {

std::optional<IndexedImage> ToPalette(const Image& image) {
  IndexedImage out;
  out.width = image.width;
  out.height = image.height;
  out.indices.resize(static_cast<std::size_t>(image.width) * image.height);
  ColourTable table;
  std::uint32_t last = 0xFFFFFFFF;  // no colour: runs of one colour skip the table
  int last_index = 0;
  const auto width = static_cast<std::size_t>(image.width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    const std::uint8_t* p = image.pixels.data() + y * width * 3;
    std::uint8_t* index = out.indices.data() + y * width;
    // Rows repeat (the paper between lines of print): copy the row above.
    if (y > 0 && std::memcmp(p, p - width * 3, width * 3) == 0) {
      std::memcpy(index, index - width, width);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x, p += 3) {
      // Red 0x12, green 0x34 and blue 0x56 pack to 0x123456; the top byte stays 0, so no pixel
      // equals the starting value of last.
      const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
      if (rgb != last) {
        last_index = table.IndexOf({p[0], p[1], p[2]}, out.palette);
        if (last_index < 0) return std::nullopt;
        last = rgb;
      }
      index[x] = static_cast<std::uint8_t>(last_index);
    }
  }
  return out;
}

}  // namespace vep::preview
