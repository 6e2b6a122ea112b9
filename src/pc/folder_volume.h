#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc/volume.h"

namespace pc {

// A host directory seen as DOS would see a diskette holding it: 8.3 names
// (aliases for the rest), "." and ".." in subdirectories, dot-files hidden,
// special files left out, symbolic links followed only within the folder
// and never into a loop. Entries come in the order the host lists them, which
// on a mounted FAT diskette is the order they are stored in.
class FolderVolume : public Volume {
 public:
  // Nothing when path is not a directory that can be read.
  static std::unique_ptr<FolderVolume> Open(const std::string& path);

  std::optional<std::vector<DirEntry>> List(const VolumePath& dir) override;
  std::optional<std::string> Read(const VolumePath& dir, const ShortName& file,
                                  std::size_t max_bytes) override;
  std::optional<ShortName> Label() override { return label_; }
  std::optional<VolumeSpace> Space() override;

 private:
  using FileId = std::pair<dev_t, ino_t>;
  // A host directory on the way down from the root.
  struct HostDir {
    std::string path;
    bool via_link = false;        // reached through a symbolic link
    std::vector<FileId> lineage;  // itself and every directory above it
  };
  struct HostEntry {
    DirEntry entry;
    std::string path;
    bool link = false;
    FileId id{};
  };
  // One host directory as last read, kept while it is unchanged.
  struct Scan {
    struct stat self {};
    time_t read_at = 0;
    std::vector<HostEntry> entries;
  };

  FolderVolume(std::string root, FileId root_id, std::optional<ShortName> label)
      : root_(std::move(root)), root_id_(root_id), label_(label) {}
  bool Inside(const std::string& real_path) const;
  std::optional<std::vector<HostEntry>> ReadHostDir(const HostDir& dir) const;
  // The entries of dir, read again when the directory may have changed since:
  // its modification time moved, or lay too close to the last reading to
  // tell. Sizes and dates of files changed in place may lag until the drive
  // is mounted again.
  const Scan* Entries(const HostDir& dir);
  std::optional<HostDir> Resolve(const VolumePath& dir);

  std::string root_;  // real path
  FileId root_id_;
  std::optional<ShortName> label_;
  std::map<std::string, Scan> scans_;
};

// Disk space as DOS reports it, in 512-byte sectors and 16-bit cluster
// counts: the smallest power-of-two cluster that keeps the total within
// 65535 clusters, the counts clamped at 65535 when even the largest does not.
VolumeSpace DosSpace(std::uint64_t total_bytes, std::uint64_t free_bytes);

// The DOS time and date words of a host time, clamped to 1980-2107.
std::pair<std::uint16_t, std::uint16_t> DosTimeDate(time_t when);

}  // namespace pc
