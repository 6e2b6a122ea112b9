#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/entry.h"
#include "catalogue/long_name.h"
#include "images/fat_boot.h"
#include "images/image_source.h"
#include "media/fat_chain.h"

namespace vep::catalogue {

// Every entry of a FAT12 or FAT16 volume, read from its image for a
// catalogue: hidden and system ones, at every depth, with their long names.
// As the drive's own reader, every read is checked against the image, every
// chain ends at a loop and a directory is entered by one path only, so no
// image can hang or crash it; what cannot be read is left out and said.
class FatTree {
 public:
  // Nothing when the image holds no FAT12/FAT16 volume or its FAT cannot be
  // read. An image cut short (imaging tools leave out unused trailing
  // sectors) is read as far as it goes when it holds the FATs and the root.
  // unreadable: the offsets of the image's sectors of kSectorBytes known not
  // to read.
  static constexpr std::size_t kSectorBytes = 512;
  static std::optional<FatTree> Open(const pc::ImageSource& image,
                                     std::vector<std::uint64_t> unreadable = {});

  // Tells visit of every file and directory, depth first: a directory before
  // its entries, each directory's entries in the order stored.
  void Walk(const std::function<void(Entry&)>& visit);
  // Feeds the bytes of a file to take; false when its chain is cut short or a
  // cluster cannot be read.
  bool ReadFile(const Entry& file, const std::function<void(const void*, std::size_t)>& take);

  // Some directory could not be read in full, the image is cut short or some
  // of its sectors do not read.
  bool Damaged() const { return damaged_ || cut_short_ || !unreadable_.empty(); }
  // Whether every cluster of the file lies within the image and on no sector
  // known not to read, which tells without reading the file.
  bool Readable(const Entry& file) const;
  std::string Label();  // in code page 437, blanks at its end cut; empty for none
  std::string Serial() const;
  std::string Format() const;
  std::uint32_t ClusterBytes() const { return geometry_.ClusterBytes(); }
  std::uint64_t TotalBytes() const;
  std::uint64_t FreeBytes() const;

 private:
  FatTree(const pc::ImageSource& image, const pc::FatGeometry& geometry)
      : image_(&image), geometry_(geometry) {}
  std::uint64_t ClusterOffset(std::uint32_t cluster) const;
  // The stored entries of a directory (0: the root) up to its end mark;
  // complete false when some of it could not be read.
  std::vector<RawEntry> ReadDirectory(std::uint32_t cluster, bool& complete);

  const pc::ImageSource* image_;
  pc::FatGeometry geometry_;
  std::vector<std::uint8_t> boot_;
  pc::FatChains fat_;
  std::unordered_set<std::uint32_t> entered_;  // first clusters of the directories entered
  std::vector<std::uint64_t> unreadable_;      // sorted
  bool damaged_ = false;
  bool cut_short_ = false;
};

}  // namespace vep::catalogue
