#include "media/fat_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace vep {
namespace {

// A FAT of clusters 2..max_cluster with these entries (the others free),
// packed as a FAT12 or FAT16 volume stores them.
pc::FatChains Fat(int bits, std::uint32_t max_cluster,
                  const std::map<std::uint32_t, std::uint32_t>& next) {
  pc::FatGeometry geometry;
  geometry.cluster_count = max_cluster - 1;
  geometry.fat_bits = bits;
  std::vector<std::uint8_t> fat(geometry.FatBytesUsed());
  for (const auto& [cluster, value] : next) {
    if (bits == 16) {
      fat[cluster * 2] = value & 0xFF;
      fat[cluster * 2 + 1] = value >> 8 & 0xFF;
    } else if (cluster % 2 == 0) {
      fat[cluster * 3 / 2] = value & 0xFF;
      fat[cluster * 3 / 2 + 1] = (fat[cluster * 3 / 2 + 1] & 0xF0) | (value >> 8 & 0x0F);
    } else {
      fat[cluster * 3 / 2] = (fat[cluster * 3 / 2] & 0x0F) | (value << 4 & 0xF0);
      fat[cluster * 3 / 2 + 1] = value >> 4 & 0xFF;
    }
  }
  return pc::FatChains(std::move(fat), geometry);
}

// Each chain ends at its end mark, a bad or free mark, a cluster off the
// volume or one met before in it, on both FAT widths, whose entries are
// packed in pairs of three bytes (FAT12) or two bytes each (FAT16).
TEST(FatChains, AChainEndsAtItsMarkOrWhereItLeavesTheVolumeOrMeetsItself) {
  for (int bits : {12, 16}) {
    const std::uint32_t end = bits == 12 ? 0xFFF : 0xFFFF;
    const std::uint32_t bad = bits == 12 ? 0xFF7 : 0xFFF7;
    const pc::FatChains fat = Fat(bits, 20,
                                  {{2, 3},
                                   {3, 4},
                                   {4, end},  // three clusters
                                   {5, 6},
                                   {6, 5},    // a loop
                                   {7, bad},  // a bad cluster next
                                   {8, 21},   // past the volume
                                   {9, 0},    // free: a chain from it ends there
                                   {10, 12},
                                   {12, 11},
                                   {11, 12},  // a loop further on
                                   {20, end}});
    const struct {
      std::uint32_t first;
      std::vector<std::uint32_t> chain;
    } cases[] = {{2, {2, 3, 4}}, {5, {5, 6}}, {7, {7}}, {8, {8}}, {9, {9}},  {10, {10, 12, 11}},
                 {20, {20}},     {0, {}},     {1, {}},  {21, {}}, {13, {13}}};
    for (const auto& c : cases) {
      EXPECT_EQ(fat.Chain(c.first), c.chain) << bits << "-bit FAT from " << c.first;
    }
    EXPECT_EQ(fat.Next(11), 12u) << bits;
    EXPECT_EQ(fat.Next(20), end) << bits;
    // 9 is free, and 13 to 19; the others hold a value.
    EXPECT_EQ(fat.FreeClusters(), 8u) << bits;
  }
}

// A walk of its own marks the clusters it takes, and a new chain forgets
// them.
TEST(FatChains, ANewChainForgetsTheClustersTaken) {
  const pc::FatChains fat = Fat(12, 9, {});
  fat.NewChain();
  fat.Take(4);
  EXPECT_TRUE(fat.Taken(4));
  EXPECT_FALSE(fat.Taken(5));
  fat.NewChain();
  EXPECT_FALSE(fat.Taken(4));
  EXPECT_TRUE(fat.OnVolume(2));
  EXPECT_TRUE(fat.OnVolume(9));
  EXPECT_FALSE(fat.OnVolume(1));
  EXPECT_FALSE(fat.OnVolume(10));
}

}  // namespace
}  // namespace vep
