#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/image_source.h"

namespace pc {

// A FAT12 or FAT16 partition of a disk image with a master boot record (a
// ZIP or LS-120 disk, a small hard disk): its number in the table (1 to 4)
// and where it lies.
struct FatPartition {
  int number = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The FAT12/FAT16 partitions of image, in the table's order, each within the
// image and holding a FAT volume; none when the image is a volume itself or
// has no partition table.
std::vector<FatPartition> FatPartitions(const ImageSource& image);

// "p2" as partition 2; nothing for another member name.
std::optional<int> PartitionNumber(const std::string& member);

// The bytes of one partition of an image, read through the whole image.
class PartitionView : public ImageSource {
 public:
  PartitionView(const ImageSource& whole, const FatPartition& partition)
      : whole_(whole), partition_(partition) {}
  std::uint64_t Size() const override { return partition_.size; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override;

 private:
  const ImageSource& whole_;
  FatPartition partition_;
};

// The same, holding the whole image.
class PartitionSource : public ImageSource {
 public:
  PartitionSource(std::unique_ptr<ImageSource> whole, const FatPartition& partition)
      : whole_(std::move(whole)), view_(*whole_, partition) {}
  std::uint64_t Size() const override { return view_.Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    return view_.ReadAt(offset, buffer, bytes);
  }

 private:
  std::unique_ptr<ImageSource> whole_;
  PartitionView view_;
};

}  // namespace pc
