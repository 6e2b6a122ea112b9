/*
 * Presents a host directory as a DOS volume. Open fixes the real path of the root and its label;
 * List, Read and Space then go through Resolve, which loads directories from the root down and
 * keeps the current path in kept_, one element per level. Each directory's files enter the totals
 * in files_ when it is first loaded, and Space picks a diskette format from those totals. As long
 * as nothing is loaded, a single name in the root can be looked up without building the full
 * listing.
 */
#include "pc/folder_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
// The largest power of two that a 16-bit sector count can hold.
constexpr std::uint32_t kMaxSectorsPerCluster = 32768;
constexpr std::uint64_t kMaxClusters = 65535;
constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFF;

// Resolves every symbolic link and dot-dot, which lets Inside compare paths as plain text. Fails
// when the path leads nowhere.
std::optional<std::string> RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// The name is laid over a field of spaces and must fit in it. An empty name leaves all spaces, as
// Load wants for the volume label before it fills in the real one.
DirEntry DotEntry(const char* name, const struct stat& dir) {
  DirEntry e;
  e.name.fill(' ');
  std::copy(name, name + std::char_traits<char>::length(name), e.name.begin());
  e.attributes = attr::kDirectory;
  std::tie(e.time, e.date) = DosTimeDate(dir.st_mtime);
  return e;
}

}  // namespace

// Doubles the cluster until the total fits: 100,000,000 bytes are 195312 clusters of one sector,
// 97656 of two and 48828 of four, so four it is. Free clusters are held to the total.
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

// Takes the first format whose clusters can hold the files, using the count made for its cluster
// size. With double_sectors at 600, 354 clusters are too few but 713 do, leaving 113 free.
VolumeSpace DisketteSpace(const FolderFiles& files) {
  struct Format {
    std::uint16_t sectors_per_cluster, total_clusters;
  };
  // 360 KB, 720 KB, 1.2 MB, 1.44 MB and 2.88 MB as DOS formats them.
  constexpr Format kFormats[] = {{2, 354}, {2, 713}, {1, 2371}, {1, 2847}, {2, 2863}};
  for (const Format& f : kFormats) {
    const std::uint64_t used = f.sectors_per_cluster == 1 ? files.sectors : files.double_sectors;
    if (used <= f.total_clusters) {
      return VolumeSpace{static_cast<std::uint16_t>(kSectorBytes), f.sectors_per_cluster,
                         static_cast<std::uint16_t>(f.total_clusters - used), f.total_clusters};
    }
  }
  // Too much for a diskette: the volume is reported as exactly full. The count is rounded up so
  // that a partly filled last cluster is included: 3,000,000 bytes make 5860 clusters of 512
  // bytes.
  const VolumeSpace units = DosSpace(files.bytes, 0);
  const std::uint64_t cluster = std::uint64_t{kSectorBytes} * units.sectors_per_cluster;
  const std::uint64_t clusters = std::min((files.bytes + cluster - 1) / cluster, kMaxClusters);
  return VolumeSpace{units.bytes_per_sector, units.sectors_per_cluster, 0,
                     static_cast<std::uint16_t>(clusters)};
}

std::pair<std::uint16_t, std::uint16_t> DosTimeDate(time_t when) {
  std::tm t{};
  // The fallback is midnight on 1 January 1980; a date word of zero would have month and day 0.
  if (::localtime_r(&when, &t) == nullptr) return {0, 1 << 5 | 1};
  int year = t.tm_year + 1900;
  // The year has seven bits counted from 1980. Outside that range the whole moment is replaced,
  // not just the year, so that 31 December 1979 becomes 1 January 1980 and not a date months
  // later.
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
  // Seconds are stored halved to fit five bits. 13:45:30 gives 13 * 2048 + 45 * 32 + 15 = 28079.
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
  auto label = HostVolumeLabel(*root);
  const std::string own_name = root->substr(root->rfind('/') + 1);
  // The directory's own name serves as label when the host knows none. For "/" that name is empty
  // and the volume stays without a label.
  if (!label && !own_name.empty()) label = DosLabel(own_name);
  return std::unique_ptr<FolderVolume>(new FolderVolume(*root, {st.st_dev, st.st_ino}, label));
}

// Expects a resolved path. The slash after the root is checked so that "/data/disk2" does not
// count as inside "/data/disk".
bool FolderVolume::Inside(const std::string& real_path) const {
  if (root_ == "/") return true;
  return real_path == root_ || (real_path.starts_with(root_) && real_path.size() > root_.size() &&
                                real_path[root_.size()] == '/');
}

// Describes one host entry, or gives nothing when DOS should not see it. The short name is left
// for the caller to fill in.
std::optional<FolderVolume::HostEntry> FolderVolume::Look(int dir_fd, const HostDir& host,
                                                          const char* name) const {
  struct stat st {};
  if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  HostEntry found;
  if (S_ISLNK(st.st_mode)) {
    const auto target = RealPath(host.path + "/" + name);
    // This stat overwrites the link's own data, so the type, size, time and identity used below
    // are those of the target.
    if (!target || !Inside(*target) || ::stat(target->c_str(), &st) != 0) return std::nullopt;
    found.link = true;
  }
  found.id = {st.st_dev, st.st_ino};
  DirEntry& e = found.entry;
  std::tie(e.time, e.date) = DosTimeDate(st.st_mtime);
  if (S_ISREG(st.st_mode)) {
    e.attributes = attr::kArchive | ((st.st_mode & S_IWUSR) ? 0 : attr::kReadOnly);
    e.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(st.st_size, kMaxFileSize));
    return found;
  }
  // At most one link is followed on the way down, never to a directory
  // above, and a directory this program could not read is left out.
  if (!S_ISDIR(st.st_mode) || (found.link && host.via_link) ||
      std::find(host.lineage.begin(), host.lineage.end(), found.id) != host.lineage.end() ||
      ::faccessat(dir_fd, name, R_OK | X_OK, 0) != 0) {
    return std::nullopt;
  }
  e.attributes = attr::kDirectory;
  return found;
}

// Nothing means the question could not be settled here and the caller must load the directory. A
// Named without an entry is a firm answer: no visible entry has the name.
std::optional<FolderVolume::Named> FolderVolume::LookUpInRoot(const ShortName& name) const {
  // An alias holds "~"; a valid name belongs to the first entry that has it.
  if (std::find(name.begin(), name.end(), '~') != name.end()) return std::nullopt;
  std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(root_.c_str()), ::closedir);
  if (!stream) return std::nullopt;
  const HostDir host{root_, false, {root_id_}};
  const std::string shown = DisplayName(name);
  // Only a host name that reads as the name, in any case, can have it.
  auto may_be = [&](std::string_view host_name) {
    return host_name.size() == shown.size() &&
           std::equal(host_name.begin(), host_name.end(), shown.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == b;
           });
  };
  Named named;
  while (const dirent* d = ::readdir(stream.get())) {
    // The cheap comparison comes first and spares most names the full check. An entry that Look
    // rejects does not end the search.
    if (!may_be(d->d_name) || ValidShortName(d->d_name) != name) continue;
    if (auto found = Look(::dirfd(stream.get()), host, d->d_name)) {
      found->entry.name = name;
      named.host_name = d->d_name;
      named.entry = found->entry;
      break;
    }
  }
  return named;
}

// The shortcut serves only the root, and only before anything is loaded; later the kept listing
// answers. Its result holds one entry at most and no volume label.
Listing FolderVolume::ListNamed(const VolumePath& dir, const ShortName& name) {
  if (!dir.empty() || !kept_.empty()) return List(dir);
  const auto named = LookUpInRoot(name);
  if (!named) return List(dir);
  auto entries = std::make_shared<std::vector<DirEntry>>();
  if (named->entry) entries->push_back(*named->entry);
  return entries;
}

// The last element of host.lineage must be this directory's own identity, since the file count is
// keyed by it.
std::optional<FolderVolume::Directory> FolderVolume::Load(HostDir host, bool root) {
  std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(host.path.c_str()), ::closedir);
  if (!stream) return std::nullopt;
  const int fd = ::dirfd(stream.get());
  struct stat self {};
  if (::fstat(fd, &self) != 0) return std::nullopt;
  // True only at the first load of this directory, so loading it again after it left kept_ does
  // not count its files twice.
  const bool count_files = counted_.insert(host.lineage.back()).second;
  Directory dir;
  auto entries = std::make_shared<std::vector<DirEntry>>();
  if (root && label_) {
    DirEntry label = DotEntry("", self);
    label.name = *label_;
    label.attributes = attr::kVolumeLabel;
    entries->push_back(label);
  }
  if (!root) {
    entries->push_back(DotEntry(".", self));
    entries->push_back(DotEntry("..", self));
  }
  // Host entries start here, after the label or the dot entries. From now on names and entries
  // must grow together: name i belongs to entry first + i.
  dir.first = entries->size();
  std::vector<Subdirectory> subdirectories;
  while (const dirent* d = ::readdir(stream.get())) {
    if (d->d_name[0] == '.') continue;
    const auto host_entry = Look(fd, host, d->d_name);
    if (!host_entry) continue;
    const DirEntry& e = host_entry->entry;
    if (e.attributes & attr::kDirectory) {
      subdirectories.push_back(Subdirectory{dir.names.size(), host_entry->link, host_entry->id});
    } else if (count_files) {
      files_.Add(e.size);
    }
    dir.names.Add(d->d_name);
    entries->push_back(e);
  }
  const std::vector<ShortName> short_names = MakeShortNames(dir.names);
  for (std::size_t i = 0; i < short_names.size(); ++i)
    (*entries)[dir.first + i].name = short_names[i];
  for (const Subdirectory& sub : subdirectories) {
    dir.subdirectories.try_emplace(short_names[sub.index], sub);
  }
  dir.host = std::move(host);
  dir.listing = std::move(entries);
  return dir;
}

// Reuses the part of kept_ that matches dir and loads the rest. With the root, A and B kept, a
// request for A\C keeps the root and A, drops B and loads C. The pointer is good only until a
// later call changes kept_.
const FolderVolume::Directory* FolderVolume::Resolve(const VolumePath& dir) {
  if (kept_.empty()) {
    auto root = Load(HostDir{root_, false, {root_id_}}, true);
    if (!root) return nullptr;
    kept_.push_back(std::move(*root));
  }
  for (std::size_t level = 0; level < dir.size(); ++level) {
    const Directory& parent = kept_[level];
    const auto found = parent.subdirectories.find(dir[level]);
    if (found == parent.subdirectories.end()) return nullptr;
    const Subdirectory& sub = found->second;
    HostDir next{parent.HostPath(sub.index), parent.host.via_link || sub.link, parent.host.lineage};
    if (kept_.size() > level + 1 && kept_[level + 1].host.path == next.path) continue;
    next.lineage.push_back(sub.id);
    // Deeper levels belong to the old path and must go before the new one is added. If loading
    // fails, what remains is still a valid path from the root.
    kept_.resize(level + 1);
    auto loaded = Load(std::move(next), false);
    if (!loaded) return nullptr;
    kept_.push_back(std::move(*loaded));
  }
  return &kept_[dir.size()];
}

Listing FolderVolume::List(const VolumePath& dir) {
  const Directory* found = Resolve(dir);
  return found ? found->listing : nullptr;
}

std::optional<std::string> FolderVolume::Read(const VolumePath& dir, const ShortName& file,
                                              std::size_t max_bytes) {
  std::string path;
  const auto named = dir.empty() && kept_.empty() ? LookUpInRoot(file) : std::nullopt;
  if (named) {
    // The quick lookup has settled it: a missing name or a directory fails without loading
    // anything.
    if (!named->entry || (named->entry->attributes & attr::kDirectory)) return std::nullopt;
    path = root_ + "/" + named->host_name;
  } else {
    const Directory* found_dir = Resolve(dir);
    if (!found_dir) return std::nullopt;
    const std::vector<DirEntry>& entries = *found_dir->listing;
    const auto found = std::find_if(
        entries.begin() + static_cast<std::ptrdiff_t>(found_dir->first), entries.end(),
        [&](const DirEntry& e) { return !(e.attributes & attr::kDirectory) && e.name == file; });
    if (found == entries.end()) return std::nullopt;
    // The position among host entries picks the host name: with two dot entries in front, entry 5
    // is name 3.
    path =
        found_dir->HostPath(static_cast<std::size_t>(found - entries.begin()) - found_dir->first);
  }
  // Non-blocking, so a file swapped for a fifo cannot stall the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string bytes;
  // Checks the opened file itself, as the path may have changed since it was listed.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char block[4096];
  // A file longer than max_bytes is cut there, not refused; a read error discards what was already
  // read.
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

// Loads at least the root, so files_ is never reported before its files are counted.
std::optional<VolumeSpace> FolderVolume::Space() {
  if (!Resolve({})) return std::nullopt;
  return DisketteSpace(files_);
}

}  // namespace pc
