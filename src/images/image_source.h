#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The bytes of a diskette image, read only: a file, a device, or an image
// unpacked into memory. The FAT reader sees nothing else.
class ImageSource {
 public:
  virtual ~ImageSource() = default;
  virtual std::uint64_t Size() const = 0;
  // False when any of the bytes lies outside the image or cannot be read.
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const = 0;
  // False for an image known to lack some of its sectors (one cut short),
  // whose reads of them fail, whether or not anything reads them.
  virtual bool Whole() const { return true; }
};

// Images unpacked into memory are never larger; a diskette is far smaller.
inline constexpr std::uint64_t kMaxMemoryImageBytes = std::uint64_t{64} << 20;
// Why a larger one is refused.
inline constexpr const char* kTooLargeReason = "image larger than 64 MB";
static_assert(kMaxMemoryImageBytes >> 20 == 64, "kTooLargeReason names the limit");

}  // namespace pc
