/*
 * Derives the layout of a FAT12 or FAT16 volume from its boot sector. FindGeometry reads that
 * sector and passes it with the image's size to ParseBootSector, which returns a geometry only
 * when its fields agree with each other and fit the image. The offset and size methods do plain
 * arithmetic on those fields and check nothing themselves.
 */
#include "pc/fat_boot.h"

#include <array>

#include "pc/little_endian.h"

namespace pc {

namespace {

constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;

std::uint32_t Word(std::span<const std::uint8_t, kBootSectorBytes> s, std::size_t at) {
  return Le16(&s[at]);
}

std::uint32_t Dword(std::span<const std::uint8_t, kBootSectorBytes> s, std::size_t at) {
  return Le32(&s[at]);
}

bool PowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Rounds up, so a partly used last sector counts whole; bytes_per_sector must not be zero.
std::uint32_t RootSectors(const FatGeometry& g) {
  return (g.RootBytes() + g.bytes_per_sector - 1) / g.bytes_per_sector;
}

std::uint64_t MetaSectors(const FatGeometry& g) {
  return std::uint64_t{g.reserved_sectors} + std::uint64_t{g.fat_count} * g.fat_sectors +
         RootSectors(g);
}

}  // namespace

std::uint64_t FatGeometry::RootOffset() const {
  return (std::uint64_t{reserved_sectors} + std::uint64_t{fat_count} * fat_sectors) *
         bytes_per_sector;
}

std::uint64_t FatGeometry::DataOffset() const { return MetaSectors(*this) * bytes_per_sector; }

std::uint32_t FatGeometry::FatBytesUsed() const {
  // FAT entries 0 and 1 stand for no cluster, hence the 2. For 2847 clusters, FAT12 needs (2849 *
  // 3 + 1) / 2 = 4274 bytes, the last half byte rounded up.
  const std::uint32_t entries = cluster_count + 2;
  return fat_bits == 12 ? (entries * 3 + 1) / 2 : entries * 2;
}

std::optional<FatGeometry> ParseBootSector(std::span<const std::uint8_t, kBootSectorBytes> sector,
                                           std::uint64_t image_bytes) {
  FatGeometry g;
  g.bytes_per_sector = Word(sector, 11);
  g.sectors_per_cluster = sector[13];
  g.reserved_sectors = Word(sector, 14);
  g.fat_count = sector[16];
  g.root_entries = Word(sector, 17);
  g.total_sectors = Word(sector, 19) != 0 ? Word(sector, 19) : Dword(sector, 32);
  g.fat_sectors = Word(sector, 22);

  const std::uint32_t bps = g.bytes_per_sector;
  if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) return std::nullopt;
  if (!PowerOfTwo(g.sectors_per_cluster)) return std::nullopt;
  // No root entries or no FAT sectors in the old field: FAT32, not ours.
  if (g.reserved_sectors == 0 || g.fat_count == 0 || g.root_entries == 0 || g.fat_sectors == 0) {
    return std::nullopt;
  }
  // A longer image passes, a shorter one does not; 64 bits keep the product from wrapping.
  if (std::uint64_t{g.total_sectors} * bps > image_bytes) return std::nullopt;
  const std::uint64_t meta = MetaSectors(g);
  // Keeps the unsigned subtraction below from wrapping.
  if (meta >= g.total_sectors) return std::nullopt;
  const std::uint64_t clusters = (g.total_sectors - meta) / g.sectors_per_cluster;
  if (clusters == 0 || clusters > kMaxFat16Clusters) return std::nullopt;
  g.cluster_count = static_cast<std::uint32_t>(clusters);
  // The cluster count alone decides the width: 4084 gives 12 bits, 4085 gives 16.
  g.fat_bits = clusters <= kMaxFat12Clusters ? 12 : 16;
  if (g.FatBytesUsed() > std::uint64_t{g.fat_sectors} * bps) return std::nullopt;
  return g;
}

std::optional<FatGeometry> FindGeometry(const ImageSource& image) {
  std::array<std::uint8_t, kBootSectorBytes> sector{};
  if (!image.ReadAt(0, sector.data(), sector.size())) return std::nullopt;
  return ParseBootSector(sector, image.Size());
}

}  // namespace pc
