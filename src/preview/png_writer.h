#pragma once

#include <cstdint>
#include <vector>

#include "preview/image.h"

namespace vep::preview {

// The picture as a PNG file's bytes; throws PreviewError when libpng fails.
std::vector<std::uint8_t> EncodePng(const Image& image);

}  // namespace vep::preview
