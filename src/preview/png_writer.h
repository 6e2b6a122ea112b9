#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "preview/image.h"

namespace vep::preview {

// The picture as a PNG file's bytes: with a palette when it holds 256
// colours or fewer, which is smaller and several times faster to compress,
// else in RGB. A dpi above 0 is written as the picture's resolution (pHYs).
// Throws PreviewError when zlib is missing or fails.
std::vector<std::uint8_t> EncodePng(const Image& image, int dpi = 0);
// The same for a picture already in indexed colour, with its palette as it stands.
std::vector<std::uint8_t> EncodePng(const IndexedImage& image, int dpi = 0);

// Draws a picture in indexed colour, telling `drawn` of its rows as they are
// done; nothing when it cannot be drawn in indexed colour.
using DrawIndexed = std::function<std::optional<IndexedImage>(DrawnRows& drawn)>;
// The same for the picture draw() draws, of width x height pixels, its rows
// deflated while the rows below them are still being drawn; nothing when
// draw() gives nothing. draw() runs on this thread and writes no picture.
std::optional<std::vector<std::uint8_t>> EncodePngAsDrawn(int width, int height,
                                                          const DrawIndexed& draw, int dpi = 0);

}  // namespace vep::preview
