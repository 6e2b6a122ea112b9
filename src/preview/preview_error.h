#pragma once

#include <stdexcept>

namespace vep::preview {

// A preview that cannot be made: no font, a bad font file, a picture not written.
class PreviewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vep::preview
