#pragma once

#include <cstdint>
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

}  // namespace vep::preview
