#include "media/folder_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "base/work_crew.h"
#include "media/host_label.h"
#include "media/short_alias.h"
#include "media/short_name.h"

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

DirEntry DotEntry(const char* name, std::uint16_t time, std::uint16_t date) {
  DirEntry e;
  e.name.fill(' ');
  std::copy(name, name + std::char_traits<char>::length(name), e.name.begin());
  e.attributes = attr::kDirectory;
  e.time = time;
  e.date = date;
  return e;
}

// A file descriptor, closed at the end of its scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// What the host's directory entries are read in, a few thousand at a time:
// the looks at them are started once for each read. Left uninitialised: a
// small directory's read touches a page of it, not all 32.
constexpr std::size_t kEntryBufferBytes = 128 << 10;

// Calls each with the names of the entries of the directory open as fd, as
// many as one read of the host's entries gives, from the start, until each
// returns false.
template <typename Each>
void ForEachHostBatch(int fd, std::unique_ptr<char[]>& buffer, Each each) {
  if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kEntryBufferBytes);
  std::vector<const char*> names;
  for (;;) {
    const ssize_t n = ::getdents64(fd, buffer.get(), kEntryBufferBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    names.clear();
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer.get() + at);
      at += d->d_reclen;
      names.push_back(static_cast<const char*>(d->d_name));
    }
    if (!each(names)) return;
  }
}

// Calls each with the name of every entry of the directory open as fd, from
// the start, until each returns false.
template <typename Each>
void ForEachHostName(int fd, std::unique_ptr<char[]>& buffer, Each each) {
  ForEachHostBatch(fd, buffer, [&](const std::vector<const char*>& names) {
    return std::all_of(names.begin(), names.end(), each);
  });
}

// The host's looks at a directory's entries (a stat each) are taken side by
// side in pieces of this many: a large folder's listing is most of its time
// in them, a small directory's is one piece, looked at by this thread alone.
constexpr std::size_t kLooksPerPiece = 128;

WorkCrew& LookCrew() {
  static WorkCrew crew(
      static_cast<int>(std::min(std::max(1u, std::thread::hardware_concurrency()), 8u)) - 1);
  return crew;
}

bool HasLowerCase(const char* name) {
  for (; *name != '\0'; ++name) {
    if (*name >= 'a' && *name <= 'z') return true;
  }
  return false;
}

// How a directory is opened, only while it is read: a batch of many jobs
// holds no descriptors for the directories kept.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

// Whether listing a directory costs less than looking at every way of writing
// a name of so many letters in either case: a look costs about what listing
// two or three entries does, and a host directory takes some 20 to 30 bytes
// an entry. Kept for the logo file in a large current folder: bench/compare.sh
// ownfolder puts a --batch run from a folder of 20,000 files at 1.1 times one
// from an empty folder with these looks, at 2.7 times with one scan of the
// names read once and matched without case, and at 12 with the listing.
bool ListingIsCheaper(std::size_t letters, off_t directory_size) {
  return (std::uint64_t{64} << letters) >=
         static_cast<std::uint64_t>(std::max<off_t>(directory_size, 0));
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
  const VolumeSpace units = DosSpace(files.bytes, 0);
  const std::uint64_t cluster = std::uint64_t{kSectorBytes} * units.sectors_per_cluster;
  const std::uint64_t clusters = std::min((files.bytes + cluster - 1) / cluster, kMaxClusters);
  return VolumeSpace{units.bytes_per_sector, units.sectors_per_cluster, 0,
                     static_cast<std::uint16_t>(clusters)};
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
  auto label = HostVolumeLabel(*root);
  const std::string own_name = root->substr(root->rfind('/') + 1);
  if (!label && !own_name.empty()) label = DosLabel(own_name);
  return std::unique_ptr<FolderVolume>(
      new FolderVolume(*root, {st.st_dev, st.st_ino}, st.st_size, label));
}

int FolderVolume::OpenWithin(const std::string& path, int flags) const {
  // An entry may have been swapped for a link since it was listed: a link is
  // followed only to where a link listed then would be.
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW);
  if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR)) return fd;
  const auto target = RealPath(path);
  if (!target || !Inside(*target)) return -1;
  return ::open(target->c_str(), flags | O_NOFOLLOW);
}

bool FolderVolume::Inside(const std::string& real_path) const {
  if (root_ == "/") return true;
  return real_path == root_ || (real_path.starts_with(root_) && real_path.size() > root_.size() &&
                                real_path[root_.size()] == '/');
}

std::string FolderVolume::Directory::HostName(std::size_t index) const {
  const auto kept = std::lower_bound(kept_index.begin(), kept_index.end(), index);
  if (kept != kept_index.end() && *kept == index) {
    return std::string(kept_names[static_cast<std::size_t>(kept - kept_index.begin())]);
  }
  return DisplayName((*listing)[first + index].name);
}

DirEntry FolderVolume::Dated(const HostEntry& found) {
  // Files written together share their second, and local time is dear.
  if (!last_time_ || last_time_->first != found.modified) {
    last_time_.emplace(found.modified, DosTimeDate(found.modified));
  }
  DirEntry e = found.entry;
  std::tie(e.time, e.date) = last_time_->second;
  return e;
}

std::optional<FolderVolume::HostEntry> FolderVolume::Look(int dir_fd, const Directory& dir,
                                                          const char* name) const {
  struct stat st {};
  if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  HostEntry found;
  if (S_ISLNK(st.st_mode)) {
    const auto target = RealPath(dir.path + "/" + name);
    if (!target || !Inside(*target) || ::stat(target->c_str(), &st) != 0) return std::nullopt;
    found.link = true;
  }
  found.id = {st.st_dev, st.st_ino};
  found.modified = st.st_mtime;
  DirEntry& e = found.entry;
  if (S_ISREG(st.st_mode)) {
    e.attributes = attr::kArchive | ((st.st_mode & S_IWUSR) ? 0 : attr::kReadOnly);
    e.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(st.st_size, kMaxFileSize));
    return found;
  }
  // At most one link is followed on the way down, never to a directory
  // above, and a directory this program could not read is left out.
  if (!S_ISDIR(st.st_mode) || (found.link && dir.via_link) ||
      std::find(dir.lineage.begin(), dir.lineage.end(), found.id) != dir.lineage.end() ||
      ::faccessat(dir_fd, name, R_OK | X_OK, 0) != 0) {
    return std::nullopt;
  }
  e.attributes = attr::kDirectory;
  return found;
}

FolderVolume::Directory FolderVolume::RootShell() const {
  Directory root;
  root.path = root_;
  root.lineage = {root_id_};
  return root;
}

std::optional<FolderVolume::Named> FolderVolume::LookUpByCase(int root_fd, const Directory& root,
                                                              std::string_view shown) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] >= 'A' && shown[i] <= 'Z') letters.push_back(i);
  }
  if (ListingIsCheaper(letters.size(), root_size_)) return std::nullopt;
  std::string variant(shown);
  std::optional<HostEntry> only;
  Named named;
  for (std::uint32_t lower = 0; lower < (std::uint32_t{1} << letters.size()); ++lower) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const char upper = shown[letters[k]];
      variant[letters[k]] = (lower >> k & 1) ? static_cast<char>(upper - 'A' + 'a') : upper;
    }
    const auto found = Look(root_fd, root, variant.c_str());
    if (!found) continue;
    // Two entries of the name: only the listing tells which comes first.
    if (only && only->id != found->id) return std::nullopt;
    if (!only) {
      only = found;
      named.host_name = variant;
    }
  }
  if (only) named.entry = Dated(*only);
  return named;
}

FolderVolume::Named FolderVolume::LookUpByScan(int root_fd, const Directory& root,
                                               const ShortName& name, std::string_view shown) {
  // Only a host name that reads as the name, in any case, can have it.
  auto may_be = [&](std::string_view host_name) {
    return host_name.size() == shown.size() &&
           std::equal(host_name.begin(), host_name.end(), shown.begin(),
                      [](char a, char b) { return Upper(a) == b; });
  };
  Named named;
  ForEachHostName(root_fd, buffer_, [&](const char* host_name) {
    if (!may_be(host_name) || ValidShortName(host_name) != name) return true;
    const auto found = Look(root_fd, root, host_name);
    if (!found) return true;
    named.host_name = host_name;
    named.entry = Dated(*found);
    return false;
  });
  return named;
}

std::optional<FolderVolume::Named> FolderVolume::LookUpInRoot(const ShortName& name) {
  if (looked_up_ && looked_up_->first == name) return looked_up_->second;
  // An alias holds "~"; a valid name belongs to the first entry that has it.
  if (std::find(name.begin(), name.end(), '~') != name.end()) return std::nullopt;
  const Directory root = RootShell();
  const Fd fd(OpenWithin(root.path, kDirectoryFlags));
  if (fd.get() < 0) return std::nullopt;
  const std::string shown = DisplayName(name);
  Named named;
  // A name no host name can have is nowhere.
  if (ValidShortName(shown) == name) {
    auto by_case = LookUpByCase(fd.get(), root, shown);
    named = by_case ? std::move(*by_case) : LookUpByScan(fd.get(), root, name, shown);
  }
  if (named.entry) named.entry->name = name;
  looked_up_.emplace(name, named);
  return named;
}

Listing FolderVolume::ListNamed(const VolumePath& dir, const ShortName& name) {
  if (!dir.empty() || !kept_.empty()) return List(dir);
  const auto named = LookUpInRoot(name);
  if (!named) return List(dir);
  auto entries = std::make_shared<std::vector<DirEntry>>();
  if (named->entry) entries->push_back(*named->entry);
  return entries;
}

void FolderVolume::Take(Directory& dir, const char* name, const HostEntry& host_entry,
                        bool count_files, std::vector<DirEntry>& entries,
                        std::vector<Subdirectory>& subdirectories) {
  DirEntry e = Dated(host_entry);
  const auto index = static_cast<std::uint32_t>(entries.size() - dir.first);
  // A valid name in upper case is its own host name; the others are kept.
  const auto valid = ValidShortName(name);
  e.name = valid.value_or(ShortName{});
  if (!valid || HasLowerCase(name)) {
    dir.kept_names.Add(name);
    dir.kept_index.push_back(index);
  }
  if (e.attributes & attr::kDirectory) {
    subdirectories.push_back(Subdirectory{index, host_entry.link, host_entry.id, e.time, e.date});
  } else if (count_files) {
    files_.Add(e.size);
  }
  entries.push_back(e);
}

bool FolderVolume::Load(Directory& dir, std::vector<DirEntry> head) {
  const Fd fd(OpenWithin(dir.path, kDirectoryFlags));
  if (fd.get() < 0) return false;
  const bool count_files = counted_.insert(dir.lineage.back()).second;
  dir.first = head.size();
  auto entries = std::make_shared<std::vector<DirEntry>>(std::move(head));
  std::vector<Subdirectory> subdirectories;
  std::vector<std::optional<HostEntry>> looks;
  ForEachHostBatch(fd.get(), buffer_, [&](const std::vector<const char*>& names) {
    looks.assign(names.size(), std::nullopt);
    auto look = [&](std::size_t piece) {
      const std::size_t end = std::min(names.size(), (piece + 1) * kLooksPerPiece);
      for (std::size_t i = piece * kLooksPerPiece; i < end; ++i) {
        if (names[i][0] != '.') looks[i] = Look(fd.get(), dir, names[i]);
      }
    };
    const std::size_t pieces = (names.size() + kLooksPerPiece - 1) / kLooksPerPiece;
    if (pieces > 1) {
      LookCrew().Run(pieces, look);
    } else {
      look(0);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (looks[i]) Take(dir, names[i], *looks[i], count_files, *entries, subdirectories);
    }
    return true;
  });
  GiveShortNames(dir, *entries);
  for (const Subdirectory& sub : subdirectories) {
    dir.subdirectories.try_emplace((*entries)[dir.first + sub.index].name, sub);
  }
  dir.listing = std::move(entries);
  return true;
}

void FolderVolume::GiveShortNames(Directory& dir, std::vector<DirEntry>& entries) const {
  // Valid names in upper case are unique: the host's names are.
  if (dir.kept_index.empty()) return;
  auto name_of = [&](std::size_t index) -> ShortName& { return entries[dir.first + index].name; };
  // The aliases are made from the kept names and the others that could
  // clash with them: a name an upper-case one shares with a kept one, and
  // names holding "~", as every alias does.
  std::set<ShortName> kept_valid;
  for (const std::uint32_t index : dir.kept_index) {
    if (name_of(index) != ShortName{}) kept_valid.insert(name_of(index));
  }
  HostNames names;
  std::vector<std::uint32_t> indexes;
  std::size_t next_kept = 0;
  const std::size_t count = entries.size() - dir.first;
  for (std::uint32_t index = 0; index < count; ++index) {
    const ShortName& name = name_of(index);
    if (next_kept < dir.kept_index.size() && dir.kept_index[next_kept] == index) {
      names.Add(dir.kept_names[next_kept++]);
    } else if (std::find(name.begin(), name.end(), '~') != name.end() || kept_valid.count(name)) {
      names.Add(DisplayName(name));
    } else {
      continue;
    }
    indexes.push_back(index);
  }
  const std::vector<ShortName> made = MakeShortNames(names);
  for (std::size_t k = 0; k < made.size(); ++k) name_of(indexes[k]) = made[k];
  dir.kept_names = std::move(names);
  dir.kept_index = std::move(indexes);
}

std::optional<FolderVolume::Directory> FolderVolume::LoadRoot() {
  Directory root = RootShell();
  std::vector<DirEntry> head;
  if (label_) {
    struct stat self {};
    if (::stat(root.path.c_str(), &self) != 0) return std::nullopt;
    DirEntry label;
    std::tie(label.time, label.date) = DosTimeDate(self.st_mtime);
    label.name = *label_;
    label.attributes = attr::kVolumeLabel;
    head.push_back(label);
  }
  if (!Load(root, std::move(head))) return std::nullopt;
  return root;
}

std::optional<FolderVolume::Directory> FolderVolume::LoadBelow(const Directory& parent,
                                                               const Subdirectory& sub) {
  const std::string name = parent.HostName(sub.index);
  Directory dir;
  dir.path = parent.path + "/" + name;
  dir.via_link = parent.via_link || sub.link;
  dir.lineage = parent.lineage;
  dir.lineage.push_back(sub.id);
  dir.name = (*parent.listing)[parent.first + sub.index].name;
  if (!Load(dir, {DotEntry(".", sub.time, sub.date), DotEntry("..", sub.time, sub.date)})) {
    return std::nullopt;
  }
  return dir;
}

const FolderVolume::Directory* FolderVolume::Resolve(const VolumePath& dir) {
  if (kept_.empty()) {
    auto root = LoadRoot();
    if (!root) return nullptr;
    kept_.push_back(std::move(*root));
  }
  for (std::size_t level = 0; level < dir.size(); ++level) {
    // Names are unique in a directory: the one kept below is the one asked for.
    if (kept_.size() > level + 1 && kept_[level + 1].name == dir[level]) continue;
    const auto found = kept_[level].subdirectories.find(dir[level]);
    if (found == kept_[level].subdirectories.end()) return nullptr;
    const Subdirectory& sub = found->second;
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(level + 1), kept_.end());
    auto loaded = LoadBelow(kept_[level], sub);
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
    path =
        found_dir->path + "/" +
        found_dir->HostName(static_cast<std::size_t>(found - entries.begin()) - found_dir->first);
  }
  // Non-blocking, so a file swapped for a fifo cannot stall the open.
  const Fd fd(OpenWithin(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  std::string bytes;
  bool ok = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  char block[4096];
  while (ok && bytes.size() < max_bytes) {
    const ssize_t n = ::read(fd.get(), block, std::min(sizeof block, max_bytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  if (!ok) return std::nullopt;
  return bytes;
}

std::optional<VolumeSpace> FolderVolume::Space() {
  if (!Resolve({})) return std::nullopt;
  return DisketteSpace(files_);
}

}  // namespace pc
