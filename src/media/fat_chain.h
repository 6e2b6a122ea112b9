#pragma once

#include <cstdint>
#include <vector>

#include "images/fat_boot.h"

namespace pc {

// The FAT of a FAT12 or FAT16 volume and the walks of its cluster chains,
// for the drive's reader and the catalogue's alike. A chain ends at its end
// mark (end, bad and free marks all lie outside 2..MaxCluster) or where it
// meets one of its clusters again, so no FAT can make a walk loop.
class FatChains {
 public:
  FatChains() = default;
  // fat: the FAT's used bytes (FatGeometry::FatBytesUsed).
  FatChains(std::vector<std::uint8_t> fat, const FatGeometry& geometry);

  // The FAT's entry of a cluster of the volume.
  std::uint32_t Next(std::uint32_t cluster) const;
  // The clusters of the chain from first.
  std::vector<std::uint32_t> Chain(std::uint32_t first) const;
  std::uint32_t FreeClusters() const;

  // For a walk that follows a chain itself: starts it, then marks the
  // clusters it takes and tells those it took.
  void NewChain() const;
  void Take(std::uint32_t cluster) const { seen_[cluster] = chains_; }
  bool Taken(std::uint32_t cluster) const { return seen_[cluster] == chains_; }
  // Whether cluster lies on the volume, 2..MaxCluster.
  bool OnVolume(std::uint32_t cluster) const { return cluster >= 2 && cluster <= max_cluster_; }

 private:
  std::vector<std::uint8_t> fat_;
  int fat_bits_ = 12;
  std::uint32_t max_cluster_ = 0;
  // Marks a cluster taken with the number of the chain it follows, so a new
  // chain costs no clearing.
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t chains_ = 0;
};

}  // namespace pc
