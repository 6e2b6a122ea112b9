#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/fat_boot.h"
#include "pc/image_source.h"
#include "pc/volume.h"

namespace pc {

// A FAT12 or FAT16 volume in a diskette image, read only. Every read is checked against the
// image, every cluster chain ends at a loop, and a directory can be reached
// by one path only, so no image can hang or crash the reader.
class FatVolume : public Volume {
 public:
  // Nothing when the image holds no valid FAT12/FAT16 volume.
  static std::unique_ptr<FatVolume> Open(std::unique_ptr<ImageSource> image);

  std::optional<std::vector<DirEntry>> List(const VolumePath& dir) override;
  std::optional<std::string> Read(const VolumePath& dir, const ShortName& file,
                                  std::size_t max_bytes) override;
  std::optional<ShortName> Label() override;
  std::optional<VolumeSpace> Space() override;

  const FatGeometry& Geometry() const { return geometry_; }

 private:
  // A directory entry as stored, with its first cluster.
  struct Stored {
    DirEntry entry;
    std::uint32_t cluster = 0;
  };

  FatVolume(std::unique_ptr<ImageSource> image, const FatGeometry& geometry);
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const;
  bool LoadFat();
  std::uint32_t Next(std::uint32_t cluster) const;
  std::vector<std::uint32_t> Chain(std::uint32_t first) const;
  // The entries of the directory at cluster (0 for the root), long-name and
  // deleted entries left out.
  std::optional<std::vector<Stored>> ReadDirectory(std::uint32_t cluster) const;
  // The first cluster of dir (0 for the root).
  std::optional<std::uint32_t> Resolve(const VolumePath& dir);
  // True when path may be entered as the directory at cluster: the cluster
  // lies on the volume and no other path has reached it.
  bool Claim(std::uint32_t cluster, const VolumePath& path);

  std::unique_ptr<ImageSource> image_;
  FatGeometry geometry_;
  std::vector<std::uint8_t> fat_;
  std::map<std::uint32_t, VolumePath> claimed_;
};

}  // namespace pc
