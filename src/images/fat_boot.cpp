/*
 * Works out where the FATs, root directory and data of a FAT12 or FAT16 volume lie, from the first
 * bytes of its image. FindGeometry reads the boot sector and passes it to ParseBootSector, which
 * checks the fields and derives the cluster count and FAT width from them. When that gives
 * nothing, the first FAT byte and the image size choose a standard format, whose parameter block
 * is built in memory and parsed by the same function, so both paths meet the same checks.
 */
#include "images/fat_boot.h"

#include <array>

#include "base/little_endian.h"

namespace pc {

namespace {

// The cluster count alone decides the FAT width: 4084 clusters make FAT12, 4085 make FAT16.
constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;

std::uint32_t Word(std::span<const std::uint8_t, kBootSectorBytes> s, std::size_t at) {
  return Le16(&s[at]);
}

std::uint32_t Dword(std::span<const std::uint8_t, kBootSectorBytes> s, std::size_t at) {
  return Le32(&s[at]);
}

bool PowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

using BootSector = std::array<std::uint8_t, kBootSectorBytes>;

// The standard layouts of PC diskettes, for disks whose boot sector holds no
// parameter block.
struct StandardFormat {
  std::uint8_t media;
  std::uint32_t cylinders;
  std::uint32_t heads;
  std::uint32_t sectors_per_track;
  std::uint32_t root_entries;
  std::uint32_t sectors_per_cluster;
  std::uint32_t fat_sectors;

  std::uint32_t Sectors() const { return cylinders * heads * sectors_per_track; }
  std::uint64_t Bytes() const { return std::uint64_t{Sectors()} * 512; }
};

// Media bytes 0xF9 and 0xF0 each stand for two formats here, so a row is matched by its size as
// well: 80 * 2 * 9 sectors of 512 bytes are 737280, with 15 per track 1228800.
constexpr StandardFormat kStandardFormats[] = {
    {0xFE, 40, 1, 8, 64, 1, 1},    // 160 KB
    {0xFC, 40, 1, 9, 64, 1, 2},    // 180 KB
    {0xFF, 40, 2, 8, 112, 2, 1},   // 320 KB
    {0xFD, 40, 2, 9, 112, 2, 2},   // 360 KB
    {0xF9, 80, 2, 9, 112, 2, 3},   // 720 KB
    {0xF9, 80, 2, 15, 224, 1, 7},  // 1.2 MB
    {0xF0, 80, 2, 18, 224, 1, 9},  // 1.44 MB
    {0xF0, 80, 2, 36, 240, 2, 9},  // 2.88 MB
};

void PutLe16(BootSector& s, std::size_t at, std::uint32_t value) {
  s[at] = static_cast<std::uint8_t>(value);
  s[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The parameter block a DOS 2 format would have written for f.
BootSector ParameterBlock(const StandardFormat& f) {
  BootSector s{};
  PutLe16(s, 11, 512);
  s[13] = static_cast<std::uint8_t>(f.sectors_per_cluster);
  PutLe16(s, 14, 1);
  s[16] = 2;
  PutLe16(s, 17, f.root_entries);
  PutLe16(s, 19, f.Sectors());
  s[21] = f.media;
  PutLe16(s, 22, f.fat_sectors);
  PutLe16(s, 24, f.sectors_per_track);
  PutLe16(s, 26, f.heads);
  return s;
}

bool Signed(const BootSector& s) { return s[510] == 0x55 && s[511] == 0xAA; }

// Without the signature (Atari ST, some old formatting tools) a parameter
// block is believed only when even the fields the reader does not need are
// sane.
bool InRangeWithoutSignature(const BootSector& s) {
  const std::uint32_t media = s[21];
  const std::uint32_t sectors_per_track = Le16(&s[24]);
  const std::uint32_t heads = Le16(&s[26]);
  return (media == 0xF0 || media >= 0xF8) && s[13] <= 128 && s[16] >= 1 && s[16] <= 2 &&
         sectors_per_track >= 1 && sectors_per_track <= 63 && heads >= 1 && heads <= 255;
}

// Rounds up to whole sectors: 112 entries take 3584 bytes, 7 sectors of 512. It divides by the
// sector size, so ParseBootSector checks that before it calls MetaSectors.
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
  // Entries 0 and 1 describe no cluster, hence the 2. FAT12 packs two entries into three bytes,
  // rounded up: 354 clusters need 356 entries, 534 bytes.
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
  // A volume too large for the 16-bit count leaves it zero and gives its total in the 32-bit
  // field.
  g.total_sectors = Word(sector, 19) != 0 ? Word(sector, 19) : Dword(sector, 32);
  g.fat_sectors = Word(sector, 22);

  const std::uint32_t bps = g.bytes_per_sector;
  if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) return std::nullopt;
  if (!PowerOfTwo(g.sectors_per_cluster)) return std::nullopt;
  // No root entries or no FAT sectors in the old field: FAT32, not ours.
  if (g.reserved_sectors == 0 || g.fat_count == 0 || g.root_entries == 0 || g.fat_sectors == 0) {
    return std::nullopt;
  }
  if (std::uint64_t{g.total_sectors} * bps > image_bytes) return std::nullopt;
  const std::uint64_t meta = MetaSectors(g);
  // Metadata larger than the volume would make the unsigned subtraction below wrap to a huge
  // cluster count.
  if (meta >= g.total_sectors) return std::nullopt;
  const std::uint64_t clusters = (g.total_sectors - meta) / g.sectors_per_cluster;
  if (clusters == 0 || clusters > kMaxFat16Clusters) return std::nullopt;
  g.cluster_count = static_cast<std::uint32_t>(clusters);
  g.fat_bits = clusters <= kMaxFat12Clusters ? 12 : 16;
  // The FAT must have room for an entry for each cluster, or a lookup near MaxCluster would run
  // past it.
  if (g.FatBytesUsed() > std::uint64_t{g.fat_sectors} * bps) return std::nullopt;
  return g;
}

std::optional<FatGeometry> FindGeometry(const ImageSource& image) {
  BootSector sector{};
  if (!image.ReadAt(0, sector.data(), sector.size())) return std::nullopt;
  if (Signed(sector) || InRangeWithoutSignature(sector)) {
    // A signed sector can still lack a usable parameter block, so a failed parse goes on to the
    // FAT byte.
    if (auto g = ParseBootSector(sector, image.Size())) return g;
  }
  // No parameter block: DOS 1.x knew the format from the first FAT byte.
  std::array<std::uint8_t, 3> fat{};
  if (!image.ReadAt(kBootSectorBytes, fat.data(), fat.size())) return std::nullopt;
  if (fat[1] != 0xFF || fat[2] != 0xFF) return std::nullopt;
  for (const StandardFormat& f : kStandardFormats) {
    if (f.media == fat[0] && f.Bytes() == image.Size()) {
      return ParseBootSector(ParameterBlock(f), image.Size());
    }
  }
  return std::nullopt;
}

}  // namespace pc
