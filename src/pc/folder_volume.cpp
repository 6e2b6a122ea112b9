#include "pc/folder_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "pc/host_label.h"
#include "pc/short_alias.h"
#include "pc/short_name.h"

namespace pc {

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint32_t kMaxSectorsPerCluster = 32768;
constexpr std::uint64_t kMaxClusters = 65535;
constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFF;

std::optional<std::string> RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

DirEntry DotEntry(const char* name, const struct stat& dir) {
  DirEntry e;
  e.name.fill(' ');
  std::copy(name, name + std::char_traits<char>::length(name), e.name.begin());
  e.attributes = attr::kDirectory;
  std::tie(e.time, e.date) = DosTimeDate(dir.st_mtime);
  return e;
}

}  // namespace

VolumeSpace DosSpace(std::uint64_t total_bytes, std::uint64_t free_bytes) {
  std::uint32_t sectors = 1;
  while (sectors < kMaxSectorsPerCluster && total_bytes / (kSectorBytes * sectors) > kMaxClusters) {
    sectors *= 2;
  }
  const std::uint64_t cluster = std::uint64_t{kSectorBytes} * sectors;
  const std::uint64_t total = std::min(total_bytes / cluster, kMaxClusters);
  const std::uint64_t free = std::min(free_bytes / cluster, total);
  return VolumeSpace{static_cast<std::uint16_t>(kSectorBytes), static_cast<std::uint16_t>(sectors),
                     static_cast<std::uint16_t>(free), static_cast<std::uint16_t>(total)};
}

std::pair<std::uint16_t, std::uint16_t> DosTimeDate(time_t when) {
  std::tm t{};
  if (::localtime_r(&when, &t) == nullptr) return {0, 1 << 5 | 1};
  int year = t.tm_year + 1900;
  if (year < 1980) {
    t = std::tm{};
    t.tm_mon = 0;
    t.tm_mday = 1;
    year = 1980;
  } else if (year > 2107) {
    t = std::tm{};
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    year = 2107;
  }
  const auto time = static_cast<std::uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
  const auto date =
      static_cast<std::uint16_t>((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  return {time, date};
}

std::unique_ptr<FolderVolume> FolderVolume::Open(const std::string& path) {
  const auto root = RealPath(path);
  struct stat st {};
  if (!root || ::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      ::access(root->c_str(), R_OK | X_OK) != 0) {
    return nullptr;
  }
  return std::unique_ptr<FolderVolume>(
      new FolderVolume(*root, {st.st_dev, st.st_ino}, HostVolumeLabel(*root)));
}

bool FolderVolume::Inside(const std::string& real_path) const {
  if (root_ == "/") return true;
  return real_path == root_ || (real_path.starts_with(root_) && real_path.size() > root_.size() &&
                                real_path[root_.size()] == '/');
}

std::optional<std::vector<FolderVolume::HostEntry>> FolderVolume::ReadHostDir(
    const HostDir& dir) const {
  std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.path.c_str()), ::closedir);
  if (!stream) return std::nullopt;
  const int fd = ::dirfd(stream.get());
  std::vector<HostEntry> entries;
  std::vector<std::string> names;
  while (const dirent* d = ::readdir(stream.get())) {
    if (entries.size() >= kMaxDirectoryEntries) break;
    if (d->d_name[0] == '.') continue;
    HostEntry host;
    host.path = dir.path + "/" + d->d_name;
    struct stat st {};
    if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      const auto target = RealPath(host.path);
      if (!target || !Inside(*target) || ::stat(target->c_str(), &st) != 0) continue;
      host.link = true;
    }
    host.id = {st.st_dev, st.st_ino};
    DirEntry& e = host.entry;
    std::tie(e.time, e.date) = DosTimeDate(st.st_mtime);
    if (S_ISREG(st.st_mode)) {
      e.attributes = attr::kArchive | ((st.st_mode & S_IWUSR) ? 0 : attr::kReadOnly);
      e.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(st.st_size, kMaxFileSize));
    } else if (S_ISDIR(st.st_mode)) {
      // At most one link is followed on the way down, never to a directory
      // above, and a directory this program could not read is left out.
      if ((host.link && dir.via_link) ||
          std::find(dir.lineage.begin(), dir.lineage.end(), host.id) != dir.lineage.end() ||
          ::faccessat(fd, d->d_name, R_OK | X_OK, 0) != 0) {
        continue;
      }
      e.attributes = attr::kDirectory;
    } else {
      continue;
    }
    names.emplace_back(d->d_name);
    entries.push_back(std::move(host));
  }
  const std::vector<ShortName> short_names = MakeShortNames(names);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].entry.name = short_names[i];
  return entries;
}

const FolderVolume::Scan* FolderVolume::Entries(const HostDir& dir) {
  struct stat self {};
  if (::stat(dir.path.c_str(), &self) != 0) return nullptr;
  const auto cached = scans_.find(dir.path);
  if (cached != scans_.end()) {
    const struct stat& last = cached->second.self;
    // A change within the same tick of the clock leaves the time as it was.
    if (last.st_ino == self.st_ino && last.st_dev == self.st_dev &&
        last.st_mtim.tv_sec == self.st_mtim.tv_sec &&
        last.st_mtim.tv_nsec == self.st_mtim.tv_nsec &&
        cached->second.read_at > self.st_mtim.tv_sec + 1) {
      return &cached->second;
    }
  }
  const time_t now = std::time(nullptr);
  auto entries = ReadHostDir(dir);
  if (!entries) return nullptr;
  Scan& scan = scans_[dir.path];
  scan.self = self;
  scan.read_at = now;
  scan.entries = std::move(*entries);
  return &scan;
}

std::optional<FolderVolume::HostDir> FolderVolume::Resolve(const VolumePath& dir) {
  HostDir current{root_, false, {root_id_}};
  for (const ShortName& name : dir) {
    const Scan* scan = Entries(current);
    if (!scan) return std::nullopt;
    const auto found =
        std::find_if(scan->entries.begin(), scan->entries.end(), [&](const HostEntry& h) {
          return (h.entry.attributes & attr::kDirectory) && h.entry.name == name;
        });
    if (found == scan->entries.end()) return std::nullopt;
    current.path = found->path;
    current.via_link = current.via_link || found->link;
    current.lineage.push_back(found->id);
  }
  return current;
}

std::optional<std::vector<DirEntry>> FolderVolume::List(const VolumePath& dir) {
  const auto host = Resolve(dir);
  if (!host) return std::nullopt;
  const Scan* scan = Entries(*host);
  if (!scan) return std::nullopt;
  std::vector<DirEntry> listing;
  if (dir.empty() && label_) {
    DirEntry label = DotEntry("", scan->self);
    label.name = *label_;
    label.attributes = attr::kVolumeLabel;
    listing.push_back(label);
  }
  if (!dir.empty()) {
    listing.push_back(DotEntry(".", scan->self));
    listing.push_back(DotEntry("..", scan->self));
  }
  for (const HostEntry& h : scan->entries) listing.push_back(h.entry);
  return listing;
}

std::optional<std::string> FolderVolume::Read(const VolumePath& dir, const ShortName& file,
                                              std::size_t max_bytes) {
  const auto host = Resolve(dir);
  if (!host) return std::nullopt;
  const Scan* scan = Entries(*host);
  if (!scan) return std::nullopt;
  const auto found =
      std::find_if(scan->entries.begin(), scan->entries.end(), [&](const HostEntry& h) {
        return !(h.entry.attributes & attr::kDirectory) && h.entry.name == file;
      });
  if (found == scan->entries.end()) return std::nullopt;
  // Non-blocking, so a file swapped for a fifo cannot stall the open.
  const int fd = ::open(found->path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string bytes;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char block[4096];
  while (ok && bytes.size() < max_bytes) {
    const ssize_t n = ::read(fd, block, std::min(sizeof block, max_bytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

std::optional<VolumeSpace> FolderVolume::Space() {
  struct statvfs vfs {};
  if (::statvfs(root_.c_str(), &vfs) != 0) return std::nullopt;
  return DosSpace(std::uint64_t{vfs.f_blocks} * vfs.f_frsize,
                  std::uint64_t{vfs.f_bavail} * vfs.f_frsize);
}

}  // namespace pc
