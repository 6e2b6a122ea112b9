#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/image.h"

namespace vep::preview {

// A folder of label pictures label-001.png, label-002.png, ...: new pictures
// take the numbers after those already there, so none is overwritten.
class LabelFolder {
 public:
  // Creates the folder when it is missing; throws PreviewError when it cannot.
  explicit LabelFolder(std::string dir);

  // Writes the picture, of this resolution when dpi is above 0, as the next
  // label and returns its path; throws PreviewError when it cannot be written.
  std::string Add(const Image& image, int dpi = 0);
  // The same for a PNG file's bytes.
  std::string Add(const std::vector<std::uint8_t>& png);

 private:
  std::string dir_;
  long next_ = 1;
};

}  // namespace vep::preview
