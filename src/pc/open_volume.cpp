/*
 * Uses stat, which follows links, to decide what a path holds and which kind of volume opens it;
 * other kinds of file give no volume.
 */
#include "pc/open_volume.h"

#include <sys/stat.h>

#include <cerrno>

#include "pc/fat_volume.h"
#include "pc/folder_volume.h"

namespace pc {

std::unique_ptr<Volume> OpenVolume(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return nullptr;
  if (S_ISDIR(st.st_mode)) return FolderVolume::Open(path);
  if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return FatVolume::Open(path);
  return nullptr;
}

// Device, inode, size and modification time in nanoseconds together tell whether an image was
// replaced or rewritten between two stamps. Only regular files get one.
std::optional<ImageStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return ImageStamp{st.st_dev, st.st_ino, st.st_size,
                    static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool PathExists(const std::string& path) {
  struct stat st {};
  if (path.empty()) return false;
  // A path that cannot even be looked at exists as far as we can tell.
  return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace pc
