#pragma once

#include <optional>

#include "preview/image.h"

namespace vep::preview {

// The picture in indexed colour, its colours in the order first met row by
// row; nothing when it holds more than 256.
std::optional<IndexedImage> ToPalette(const Image& image);

}  // namespace vep::preview
