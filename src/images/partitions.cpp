/*
 * Finds the FAT partitions listed in an image's first sector and reads one as if it were an image
 * of its own. FatPartitions passes each plausible table entry through a PartitionView to see
 * whether a FAT volume really starts there. The view shifts offsets by the partition's start and
 * only refers to the whole image, which must outlive it.
 */
#include "images/partitions.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/little_endian.h"
#include "images/fat_boot.h"

namespace pc {

namespace {

constexpr std::size_t kTable = 446;
constexpr std::uint64_t kSector = 512;

// FAT12, FAT16 below 32 MB, FAT16, FAT16 addressed by LBA, and their hidden
// forms.
bool IsFatType(std::uint8_t type) {
  constexpr std::array<std::uint8_t, 8> kFatTypes = {0x01, 0x04, 0x06, 0x0E,
                                                     0x11, 0x14, 0x16, 0x1E};
  return std::find(kFatTypes.begin(), kFatTypes.end(), type) != kFatTypes.end();
}

}  // namespace

std::vector<FatPartition> FatPartitions(const ImageSource& image) {
  std::array<std::uint8_t, kBootSectorBytes> mbr{};
  if (!image.ReadAt(0, mbr.data(), mbr.size())) return {};
  // A FAT volume's own boot sector can bear the same 55 AA, so an image with a geometry of its own
  // is ruled out.
  if (mbr[510] != 0x55 || mbr[511] != 0xAA || FindGeometry(image)) return {};
  std::vector<FatPartition> found;
  for (int n = 0; n < 4; ++n) {
    const std::uint8_t* entry = &mbr[kTable + static_cast<std::size_t>(n) * 16];
    const std::uint8_t boot_flag = entry[0];
    if ((boot_flag != 0x00 && boot_flag != 0x80) || !IsFatType(entry[4])) continue;
    // The table counts in sectors, and the product is 64 bits wide: a start of 63 gives offset
    // 32256.
    const FatPartition p{n + 1, Le32(entry + 8) * kSector, Le32(entry + 12) * kSector};
    if (p.offset == 0 || p.size == 0 || p.offset > image.Size() ||
        p.size > image.Size() - p.offset) {
      continue;
    }
    // The type byte is only a claim; the volume itself must bear it out.
    if (FindGeometry(PartitionView(image, p))) found.push_back(p);
  }
  return found;
}

std::optional<int> PartitionNumber(const std::string& member) {
  int n = 0;
  if (member.size() != 2 || member[0] != 'p') return std::nullopt;
  const auto [end, ec] = std::from_chars(member.data() + 1, member.data() + member.size(), n);
  // "p0" and "p5" parse, but the table has entries 1 to 4 only.
  if (ec != std::errc() || n < 1 || n > 4) return std::nullopt;
  return n;
}

bool PartitionView::ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  // Bounded by the partition's size, so that a read cannot run on into its neighbour.
  if (offset > partition_.size || bytes > partition_.size - offset) return false;
  return whole_.ReadAt(partition_.offset + offset, buffer, bytes);
}

}  // namespace pc
