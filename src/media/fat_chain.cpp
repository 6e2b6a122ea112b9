#include "media/fat_chain.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/little_endian.h"

namespace pc {

FatChains::FatChains(std::vector<std::uint8_t> fat, const FatGeometry& geometry)
    : fat_(std::move(fat)),
      fat_bits_(geometry.fat_bits),
      max_cluster_(geometry.MaxCluster()),
      seen_(max_cluster_ + 1) {}

std::uint32_t FatChains::Next(std::uint32_t cluster) const {
  if (fat_bits_ == 16) return Le16(&fat_[cluster * 2]);
  const std::uint16_t pair = Le16(&fat_[cluster * 3 / 2]);
  return (cluster & 1) ? pair >> 4 : pair & 0x0FFF;
}

void FatChains::NewChain() const {
  if (++chains_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    chains_ = 1;
  }
}

std::vector<std::uint32_t> FatChains::Chain(std::uint32_t first) const {
  std::vector<std::uint32_t> chain;
  NewChain();
  for (std::uint32_t c = first; OnVolume(c) && !Taken(c); c = Next(c)) {
    Take(c);
    chain.push_back(c);
  }
  return chain;
}

// A FAT12 pair of entries in three bytes is read at once, and sixteen
// entries in 24 bytes that are all zeros (the free end of most diskettes) at
// once too; a FAT16 entry as two bytes: the counting is most of what a
// diskette's space costs.
std::uint32_t FatChains::FreeClusters() const {
  std::uint32_t free = 0;
  std::uint32_t c = 2;
  if (fat_bits_ == 12) {
    auto free_in_pair = [&](std::uint32_t first) {
      const std::uint8_t* pair = &fat_[first * 3 / 2];
      return (pair[0] == 0 && (pair[1] & 0x0F) == 0) + ((pair[1] & 0xF0) == 0 && pair[2] == 0);
    };
    for (; c + 15 <= max_cluster_; c += 16) {
      std::uint64_t words[3];
      std::memcpy(words, &fat_[c * 3 / 2], sizeof words);
      if ((words[0] | words[1] | words[2]) == 0) {
        free += 16;
        continue;
      }
      for (std::uint32_t pair = c; pair < c + 16; pair += 2) free += free_in_pair(pair);
    }
    for (; c + 1 <= max_cluster_; c += 2) free += free_in_pair(c);
  }
  for (; c <= max_cluster_; ++c) free += Next(c) == 0;
  return free;
}

}  // namespace pc
