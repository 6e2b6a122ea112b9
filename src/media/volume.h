#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// A name as a FAT directory stores it: 8 + 3 characters, blank-padded, no dot.
using ShortName = std::array<char, 11>;

struct ShortNameHash {
  std::size_t operator()(const ShortName& name) const {
    return std::hash<std::string_view>{}(std::string_view(name.data(), name.size()));
  }
};

namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace attr

// One entry of a directory, as DOS sees it.
struct DirEntry {
  ShortName name{};
  std::uint8_t attributes = 0;
  std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  std::uint32_t size = 0;
};

// Disk space in the units DOS reports it: 16-bit counts, unchecked. The one
// record of it, from the volume through DOS and the survey to its readers.
struct VolumeSpace {
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t sectors_per_cluster = 0;
  std::uint16_t free_clusters = 0;
  std::uint16_t total_clusters = 0;

  std::uint64_t Cluster() const { return std::uint64_t{bytes_per_sector} * sectors_per_cluster; }
  std::uint64_t BytesFree() const { return Cluster() * free_clusters; }
  std::uint64_t TotalBytes() const { return Cluster() * total_clusters; }
};

// A directory from the root: the short names of the directories on the way.
using VolumePath = std::vector<ShortName>;

// The entries of a directory as a volume keeps them, shared so that a search
// holds them without a copy; null when the directory cannot be listed.
using Listing = std::shared_ptr<const std::vector<DirEntry>>;

// What is in a drive, read only. Every failure (a missing path, an
// unreadable sector) is an empty answer.
class Volume {
 public:
  virtual ~Volume() = default;
  // The entries of a directory in the order DOS would list them, "." and ".."
  // first in a subdirectory. Every entry given as a directory can be listed.
  // A volume reads each directory once while it stays on the path of the
  // directories asked for last, so a depth-first walk reads each one once.
  virtual Listing List(const VolumePath& dir) = 0;
  // At least the entries of dir called name (a search for one name): a
  // volume may find them without listing a directory it has not read yet.
  virtual Listing ListNamed(const VolumePath& dir, [[maybe_unused]] const ShortName& name) {
    return List(dir);
  }
  // The bytes of a file in dir, at most max_bytes of them.
  virtual std::optional<std::string> Read(const VolumePath& dir, const ShortName& file,
                                          std::size_t max_bytes) = 0;
  virtual std::optional<ShortName> Label() = 0;
  virtual std::optional<VolumeSpace> Space() = 0;
  // Some of the medium could not be read: an image cut short, a sector that
  // failed, a directory off the volume.
  virtual bool ReadInPart() const { return false; }
};

}  // namespace pc
