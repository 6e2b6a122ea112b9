#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "images/image_source.h"

namespace pc {

// The layout of a FAT12 or FAT16 volume, from its boot sector.
struct FatGeometry {
  std::uint32_t bytes_per_sector = 0;
  std::uint32_t sectors_per_cluster = 0;
  std::uint32_t reserved_sectors = 0;
  std::uint32_t fat_count = 0;
  std::uint32_t fat_sectors = 0;
  std::uint32_t root_entries = 0;
  std::uint32_t total_sectors = 0;
  std::uint32_t cluster_count = 0;  // data clusters, numbered from 2
  int fat_bits = 12;

  std::uint64_t FatOffset() const { return std::uint64_t{reserved_sectors} * bytes_per_sector; }
  std::uint64_t RootOffset() const;
  std::uint32_t RootBytes() const { return root_entries * 32; }
  std::uint64_t DataOffset() const;
  std::uint32_t ClusterBytes() const { return bytes_per_sector * sectors_per_cluster; }
  std::uint32_t MaxCluster() const { return cluster_count + 1; }
  // Bytes of the first FAT that describe the data clusters.
  std::uint32_t FatBytesUsed() const;
};

inline constexpr std::size_t kBootSectorBytes = 512;

// Why an image that holds no FAT12 or FAT16 volume is no diskette.
inline constexpr const char* kNotFatReason = "not a FAT diskette";

// The geometry of a volume whose first 512 bytes are sector, in an image of
// image_bytes; nothing when the boot sector does not describe a FAT12/FAT16
// volume that fits the image.
std::optional<FatGeometry> ParseBootSector(std::span<const std::uint8_t, kBootSectorBytes> sector,
                                           std::uint64_t image_bytes);

// The geometry of the FAT12 or FAT16 volume in image, from its boot sector,
// or from its media byte and size when the boot sector has no parameter
// block; nothing when it holds none.
std::optional<FatGeometry> FindGeometry(const ImageSource& image);

}  // namespace pc
