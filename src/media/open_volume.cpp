/*
 * Turns a path into a readable volume, choosing by what stat finds: a directory becomes a folder
 * volume, a regular file or block device goes through OpenImage to a FAT volume. A path that stat
 * cannot find may still name a member, which SplitMember tells, so opening, the existence check
 * and the disk list all try that before giving up.
 */
#include "media/open_volume.h"

#include <sys/stat.h>

#include <cerrno>

#include "images/cut_short.h"
#include "images/fat32_probe.h"
#include "images/fat_boot.h"
#include "images/file_source.h"
#include "images/open_image.h"
#include "media/fat_volume.h"
#include "media/folder_volume.h"

namespace pc {

namespace {

using Opened = OpenResult<Volume>;

Opened OpenFat(const std::string& path, const ReadWatch& watch) {
  auto image = OpenImage(path, watch);
  if (!image) return Opened::Failure(image.Reason());
  // Asked while image still owns the data, which the next step moves away, and before the FAT open
  // so that FAT32 gets its own reason.
  if (IsFat32Volume(*image)) return Opened::Failure(kFat32Reason);
  auto volume = FatVolume::Open(AsLongAsItsVolume(std::move(image).Take()));
  if (!volume) return Opened::Failure(kNotFatReason);
  return std::unique_ptr<Volume>(std::move(volume));
}

}  // namespace

OpenResult<Volume> OpenVolume(const std::string& path, const ReadWatch& watch) {
  struct stat st {};
  if (path.empty()) return Opened::Failure("no diskette given");
  if (::stat(path.c_str(), &st) != 0) {
    // Saved at once, since SplitMember may change errno before the reason is made.
    const int error = errno;
    if (SplitMember(path)) return OpenFat(path, watch);
    return Opened::Failure(CannotOpen(error));
  }
  if (S_ISDIR(st.st_mode)) {
    auto folder = FolderVolume::Open(path);
    if (!folder) return Opened::Failure(CannotOpen(errno));
    return std::unique_ptr<Volume>(std::move(folder));
  }
  if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return OpenFat(path, watch);
  return Opened::Failure("not a diskette image, device or folder");
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  // A member's path fails stat too, so it has no stamp; a link gives the stamp of its target.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStampOf(st);
}

namespace {

// After a look at path that failed with error: a path that cannot even be
// looked at exists as far as we can tell.
bool ExistsAfter(int error, const std::string& path) {
  // Only these two errors mean that nothing is there; with EACCES, say, the path counts as
  // existing.
  return (error != ENOENT && error != ENOTDIR) || SplitMember(path).has_value();
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st {};
  if (path.empty()) return false;
  return ::stat(path.c_str(), &st) == 0 || ExistsAfter(errno, path);
}

std::optional<DisksAt> DisksAtPath(const std::string& path, int jobs) {
  struct stat st {};
  if (path.empty()) return std::nullopt;
  if (::stat(path.c_str(), &st) != 0) {
    if (!ExistsAfter(errno, path)) return std::nullopt;
    // Whatever exists but cannot be looked at is listed as one disk under its own path.
    return DisksAt{{path}, 0};
  }
  if (!S_ISREG(st.st_mode)) return DisksAt{{path}, 0};
  return DisketteNames(path, jobs);
}

}  // namespace pc
