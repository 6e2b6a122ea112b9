#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "images/fat_boot.h"
#include "images/image_source.h"
#include "media/fat_chain.h"
#include "media/volume.h"

namespace pc {

// A FAT12 or FAT16 volume in a diskette image, read only. Every read is checked against the
// image, every cluster chain ends at a loop, a directory can be reached by one
// path only, and a cluster belongs to one directory only: a directory's chain
// ends where it runs into a cluster of another (a cross-link), so a walk reads
// each cluster as a directory once at most and no image can hang or crash the
// reader. The directories on the path asked for last are kept, so a walk reads
// each directory once and memory grows with the depth of the tree, not its
// size.
class FatVolume : public Volume {
 public:
  // Nothing when the image holds no valid FAT12/FAT16 volume.
  static std::unique_ptr<FatVolume> Open(std::unique_ptr<ImageSource> image);

  Listing List(const VolumePath& dir) override;
  std::optional<std::string> Read(const VolumePath& dir, const ShortName& file,
                                  std::size_t max_bytes) override;
  std::optional<ShortName> Label() override;
  std::optional<VolumeSpace> Space() override;
  bool ReadInPart() const override { return read_in_part_ || !image_->Whole(); }

  const FatGeometry& Geometry() const { return geometry_; }

 private:
  // A directory entry as stored, with its first cluster.
  struct Stored {
    DirEntry entry;
    std::uint32_t cluster = 0;
  };

  // A directory as read: what List gives, the first cluster of each of its
  // entries, and the subdirectories that can be entered, by name.
  struct Directory {
    std::uint32_t cluster = 0;
    Listing listing;
    std::vector<std::uint32_t> first_clusters;
    std::unordered_map<ShortName, std::uint32_t, ShortNameHash> subdirectories;
  };
  // Who reached a directory first: its parent's cluster and its name there.
  struct Owner {
    std::uint32_t parent = 0;
    ShortName name{};
    bool operator==(const Owner&) const = default;
  };

  FatVolume(std::unique_ptr<ImageSource> image, const FatGeometry& geometry);
  // Every read of the image goes through here.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const;
  bool LoadFat();
  // The FAT and the root directory in one read, when little lies between
  // them (a diskette's second FAT): fat is filled and the root kept for its
  // first read. False when they are far apart or the read fails, which is
  // then left to the reads of each.
  bool ReadFatAndRoot(std::vector<std::uint8_t>& fat);
  // Whether the chain of the directory at first may go on to cluster c: on the
  // volume, not met before in this chain and no other directory's.
  bool Continues(std::uint32_t c, std::uint32_t first) const;
  // The entries of the directory at cluster (0 for the root), long-name and
  // deleted entries left out.
  std::optional<std::vector<Stored>> ReadDirectory(std::uint32_t cluster);
  std::optional<Directory> Load(std::uint32_t cluster);
  // The directory dir, read unless it is on the path kept.
  const Directory* Resolve(const VolumePath& dir);
  // True when the directory at cluster may be entered from parent by name:
  // the cluster lies on the volume, no other path has reached it and no
  // other directory's chain has been read through it.
  bool Claim(std::uint32_t cluster, const Owner& owner);

  std::unique_ptr<ImageSource> image_;
  FatGeometry geometry_;
  FatChains fat_;
  std::unordered_map<std::uint32_t, Owner> claimed_;
  std::vector<Directory> kept_;  // the root, then one directory a level down the last path
  // Of each cluster, the first cluster of the directory it belongs to: the
  // one that starts there, or whose chain was read through it; 0 for none.
  std::vector<std::uint16_t> directory_of_;
  std::vector<std::uint8_t> root_read_;  // the root's bytes read with the FAT, until its first read
  // Some read of the image failed, or a directory lies off the volume.
  mutable bool read_in_part_ = false;
};

}  // namespace pc
