#pragma once

#include <memory>
#include <optional>

#include "images/fat_boot.h"
#include "images/image_source.h"

namespace pc {

// The geometry a signed boot sector gives a volume longer than image, when
// the image holds at least its boot sector, FATs and root directory, as
// imaging tools leave an image whose unused last sectors they trim.
std::optional<FatGeometry> CutShortGeometry(const ImageSource& image);

// An image cut short, as long as its boot sector says: the sectors it
// holds read, the missing ones do not.
class CutShortSource : public ImageSource {
 public:
  CutShortSource(std::unique_ptr<ImageSource> image, std::uint64_t size)
      : image_(std::move(image)), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    return image_->ReadAt(offset, buffer, bytes);
  }
  bool Whole() const override { return false; }

 private:
  std::unique_ptr<ImageSource> image_;
  std::uint64_t size_;
};

// image as long as its volume when it is a FAT image cut short; image itself
// otherwise.
std::unique_ptr<ImageSource> AsLongAsItsVolume(std::unique_ptr<ImageSource> image);

}  // namespace pc
