/*
 * Checks how a FAT volume's layout is worked out from its boot sector, or from the media byte and
 * image size where the sector holds no parameters. The tests start from a valid 1.44 MB sector and
 * spoil one field at a time, so a refusal points to that field. ParseBootSector is tested on bare
 * sectors, FindGeometry on whole images in memory.
 */
#include "images/fat_boot.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "images/memory_source.h"

namespace vep {
namespace {

using Sector = std::array<std::uint8_t, pc::kBootSectorBytes>;

// Stores the low 16 bits, low byte first as FAT fields are; higher bits of v are dropped.
void PutWord(Sector& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<std::uint8_t>(v);
  s[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The boot sector of a 1.44 MB diskette.
Sector Floppy1440() {
  // The signature, sectors per track and heads stay zero, which ParseBootSector accepts but
  // FindGeometry does not.
  Sector s{};
  PutWord(s, 11, 512);
  s[13] = 1;
  PutWord(s, 14, 1);
  s[16] = 2;
  PutWord(s, 17, 224);
  PutWord(s, 19, 2880);
  s[21] = 0xF0;
  PutWord(s, 22, 9);
  return s;
}

constexpr std::uint64_t k1440 = 1474560;

TEST(FatBoot, ADiskette1440HasItsKnownLayout) {
  const auto g = pc::ParseBootSector(Floppy1440(), k1440);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->fat_bits, 12);
  // The root starts after 1 + 2 * 9 = 19 sectors and takes 224 * 32 / 512 = 14, so data starts at
  // 33 and 2880 - 33 = 2847 clusters remain, below the 4085 where FAT16 begins.
  EXPECT_EQ(g->cluster_count, 2847u);
  EXPECT_EQ(g->RootOffset(), 19u * 512);
  EXPECT_EQ(g->DataOffset(), 33u * 512);
}

TEST(FatBoot, FaultyBootSectorsAreNoVolume) {
  struct Case {
    const char* fault;
    std::function<void(Sector&)> spoil;
    std::uint64_t image = k1440;
  };
  // Two cases rest on sums: two FATs of 1500 sectors exceed the disk's 2880, and a FAT of 4
  // sectors has 2048 bytes where some 2850 clusters at 12 bits need over 4200.
  const Case cases[] = {
      {"256-byte sectors", [](Sector& s) { PutWord(s, 11, 256); }},
      {"8192-byte sectors", [](Sector& s) { PutWord(s, 11, 8192); }},
      {"3 sectors per cluster", [](Sector& s) { s[13] = 3; }},
      {"0 sectors per cluster", [](Sector& s) { s[13] = 0; }},
      {"no reserved sector", [](Sector& s) { PutWord(s, 14, 0); }},
      {"no FAT", [](Sector& s) { s[16] = 0; }},
      {"no root entries (FAT32)", [](Sector& s) { PutWord(s, 17, 0); }},
      {"no FAT sectors (FAT32)", [](Sector& s) { PutWord(s, 22, 0); }},
      {"no sectors", [](Sector& s) { PutWord(s, 19, 0); }},
      {"larger than the image", [](Sector&) {}, k1440 - 512},
      {"FATs and root fill the disk", [](Sector& s) { PutWord(s, 22, 1500); }},
      {"FAT too small for its clusters", [](Sector& s) { PutWord(s, 22, 4); }},
      {"all zero", [](Sector& s) { s.fill(0); }},
      {"all ones", [](Sector& s) { s.fill(0xFF); }},
  };
  for (const Case& c : cases) {
    Sector s = Floppy1440();
    c.spoil(s);
    EXPECT_FALSE(pc::ParseBootSector(s, c.image)) << c.fault;
  }
}

TEST(FatBoot, FatTypeFollowsTheClusterCount) {
  Sector s = Floppy1440();
  // A zero 16-bit sector count hands over to the 32-bit one at offset 32, whose upper half is
  // already zero.
  PutWord(s, 19, 0);
  // 16 MB in 4-sector clusters: 8178 clusters, FAT16.
  s[13] = 4;
  PutWord(s, 22, 32);
  PutWord(s, 32, 32768);
  const auto g = pc::ParseBootSector(s, 32768u * 512);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->fat_bits, 16);
  // The remaining 32689 sectors give 8172 whole clusters; the odd sector is dropped.
  EXPECT_EQ(g->cluster_count, (32768u - 1 - 64 - 14) / 4);
}

std::optional<pc::FatGeometry> Find(const std::vector<std::uint8_t>& image) {
  return pc::FindGeometry(pc::MemorySource(image));
}

std::vector<std::uint8_t> ImageOf(const Sector& boot, std::size_t bytes) {
  // Everything after the boot sector is zero, so no FAT is found there. bytes must be at least one
  // sector.
  std::vector<std::uint8_t> image(bytes);
  std::copy(boot.begin(), boot.end(), image.begin());
  return image;
}

TEST(FatBoot, AnUnsignedBootSectorCountsOnlyWhenEveryFieldIsInRange) {
  // 18 sectors per track and 2 heads complete the fields that an unsigned sector must have in
  // range.
  Sector sane = Floppy1440();
  PutWord(sane, 24, 18);
  PutWord(sane, 26, 2);
  EXPECT_TRUE(Find(ImageOf(sane, k1440)));
  const std::pair<const char*, std::function<void(Sector&)>> spoilt[] = {
      {"media byte 00", [](Sector& s) { s[21] = 0x00; }},
      {"media byte F1", [](Sector& s) { s[21] = 0xF1; }},
      {"no sectors per track", [](Sector& s) { PutWord(s, 24, 0); }},
      {"64 sectors per track", [](Sector& s) { PutWord(s, 24, 64); }},
      {"no heads", [](Sector& s) { PutWord(s, 26, 0); }},
      {"256 heads", [](Sector& s) { PutWord(s, 26, 256); }},
      {"three FATs", [](Sector& s) { s[16] = 3; }},
  };
  for (const auto& [fault, spoil] : spoilt) {
    Sector s = sane;
    spoil(s);
    EXPECT_FALSE(Find(ImageOf(s, k1440))) << fault;
    // The signature vouches for a boot sector whose unused fields are odd.
    PutWord(s, 510, 0xAA55);
    EXPECT_TRUE(Find(ImageOf(s, k1440))) << fault << " signed";
  }
}

TEST(FatBoot, WithoutAParameterBlockTheMediaByteAndTheSizeGiveTheFormat) {
  // Filled with 0x90, the sector has neither usable parameters nor a signature.
  Sector code{};
  code.fill(0x90);
  // A 160 KB diskette: FAT at sector 1 after the boot sector.
  std::vector<std::uint8_t> image = ImageOf(code, 160 * 1024);
  // A FAT begins with the media byte followed by FF bytes.
  image[512] = 0xFE;
  image[513] = image[514] = 0xFF;
  const auto g = Find(image);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->total_sectors, 320u);
  EXPECT_EQ(g->root_entries, 64u);
  EXPECT_EQ(g->RootOffset(), 3u * 512);
  // One boot sector and two FATs of one sector put the root at 3, and 64 entries of 32 bytes fill
  // 4 more.
  EXPECT_EQ(g->DataOffset(), 7u * 512);

  std::vector<std::uint8_t> longer = image;
  longer.resize(longer.size() + 512);
  EXPECT_FALSE(Find(longer)) << "no format of that size";
  std::vector<std::uint8_t> other = image;
  other[512] = 0xFD;
  EXPECT_FALSE(Find(other)) << "360 KB media byte on 160 KB";
  std::vector<std::uint8_t> no_fat = image;
  no_fat[513] = 0;
  EXPECT_FALSE(Find(no_fat)) << "no FAT after the boot sector";
}

}  // namespace
}  // namespace vep
