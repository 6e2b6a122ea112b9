/*
 * Finds the FAT layout of an image, holds its FAT in memory and serves listings, file contents,
 * the label and free space. Open loads the FAT before it hands out the volume, since the chain
 * walks depend on it. List and Read go through Resolve, which loads directories level by level
 * from the root and keeps those of the last path. Load builds each one from the raw entries that
 * ReadDirectory gives. The ownership marks per cluster outlive the kept directories, so a dropped
 * directory can be read again by its own path but by no other.
 */
#include "media/fat_volume.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/little_endian.h"
#include "media/fat_entry.h"
#include "media/short_name.h"

namespace pc {

namespace {

// The most bytes of a directory read at once.
constexpr std::size_t kMaxRunBytes = std::size_t{1} << 20;

// The most bytes the FAT and the root are read in one go: a diskette's
// system area; a hard disk's FATs are read each as asked.
constexpr std::uint64_t kMaxFatAndRootBytes = 64 * 1024;

// An entry with both the directory and the volume label bit is neither a directory nor a file
// here: it is listed, but can be neither entered nor read.
bool IsDirectory(const DirEntry& e) {
  return (e.attributes & attr::kDirectory) && !(e.attributes & attr::kVolumeLabel);
}

bool IsFile(const DirEntry& e) { return !(e.attributes & (attr::kDirectory | attr::kVolumeLabel)); }

}  // namespace

std::unique_ptr<FatVolume> FatVolume::Open(std::unique_ptr<ImageSource> image) {
  if (!image) return nullptr;
  const auto geometry = FindGeometry(*image);
  if (!geometry) return nullptr;
  std::unique_ptr<FatVolume> volume(new FatVolume(std::move(image), *geometry));
  if (!volume->LoadFat()) return nullptr;
  return volume;
}

FatVolume::FatVolume(std::unique_ptr<ImageSource> image, const FatGeometry& geometry)
    : image_(std::move(image)), geometry_(geometry) {}

// A failure sticks: one failed read marks the volume as read in part for the rest of its life,
// even if a later read of the same place succeeds.
bool FatVolume::ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  const bool read = image_->ReadAt(offset, buffer, bytes);
  read_in_part_ = read_in_part_ || !read;
  return read;
}

bool FatVolume::LoadFat() {
  // Indexed by cluster number, so MaxCluster itself needs a slot; 0 and 1 stay unused.
  directory_of_.resize(geometry_.MaxCluster() + 1);
  std::vector<std::uint8_t> fat(geometry_.FatBytesUsed());
  if (!ReadFatAndRoot(fat) && !ReadAt(geometry_.FatOffset(), fat.data(), fat.size())) return false;
  fat_ = FatChains(std::move(fat), geometry_);
  return true;
}

bool FatVolume::ReadFatAndRoot(std::vector<std::uint8_t>& fat) {
  const std::uint64_t from = geometry_.FatOffset();
  const std::uint64_t root = geometry_.RootOffset();
  // The root must start behind the FAT's used bytes. This keeps the unsigned root - from below
  // from wrapping, and ensures the span holds the fat.size() bytes copied out of it.
  if (root < from + fat.size() || geometry_.RootBytes() == 0) return false;
  const std::uint64_t span = root - from + geometry_.RootBytes();
  if (span > kMaxFatAndRootBytes) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(span));
  // Straight from the image: a failure here is no failed read of the volume.
  if (!image_->ReadAt(from, bytes.data(), bytes.size())) return false;
  std::copy_n(bytes.begin(), fat.size(), fat.begin());
  root_read_.assign(bytes.begin() + static_cast<long>(root - from), bytes.end());
  return true;
}

std::optional<std::vector<FatVolume::Stored>> FatVolume::ReadDirectory(std::uint32_t cluster) {
  std::vector<Stored> entries;
  // Takes the entries of bytes; false once the end mark is met.
  auto take = [&](const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at + kEntryBytes <= size; at += kEntryBytes) {
      const std::uint8_t* raw = bytes + at;
      // A zero first byte ends the whole directory, not just this block; whatever lies behind it
      // is stale.
      if (raw[0] == 0x00) return false;
      if (raw[0] == kDeleted || (raw[11] & kLongNameMask) == kLongName) continue;
      Stored s;
      std::memcpy(s.entry.name.data(), raw, s.entry.name.size());
      if (raw[0] == kDeletedStandIn) s.entry.name[0] = static_cast<char>(kDeleted);
      s.entry.attributes = raw[11];
      s.entry.time = Le16(raw + 22);
      s.entry.date = Le16(raw + 24);
      s.entry.size = Le32(raw + 28);
      s.cluster = Le16(raw + 26);
      entries.push_back(s);
    }
    return true;
  };
  std::vector<std::uint8_t> block;
  if (cluster == 0) {
    // The bytes read with the FAT serve one read only and are released by it; a later read of the
    // root goes to the image.
    block = std::exchange(root_read_, {});
    if (block.empty()) {
      block.resize(geometry_.RootBytes());
      if (!ReadAt(geometry_.RootOffset(), block.data(), block.size())) return std::nullopt;
    }
    entries.reserve(block.size() / kEntryBytes);
    take(block.data(), block.size());
    return entries;
  }
  // The chain is followed only as far as the directory is read, and each
  // cluster whose entries are taken becomes this directory's. Clusters that
  // follow each other on the image are read in one go, in runs that grow
  // from one cluster to 1 MB, so a directory that ends early was read little
  // past its end.
  fat_.NewChain();
  const std::size_t cluster_bytes = geometry_.ClusterBytes();
  // Bounds the directory by DOS's entry count: with clusters of 1024 bytes, 65536 entries of 32
  // bytes make 2048 clusters.
  const std::size_t most = kMaxDirectoryEntries * kEntryBytes / cluster_bytes;
  const std::size_t longest_run = kMaxRunBytes / cluster_bytes;
  std::vector<std::uint32_t> run;
  std::size_t taken = 0;
  for (std::uint32_t c = cluster; taken < most && Continues(c, cluster);) {
    // A run is at most as long as all that was taken before it, so an unbroken chain is read in
    // runs of 1, 1, 2, 4 and 8 clusters, up to the limits.
    const std::size_t longest =
        std::min({std::max<std::size_t>(taken, 1), longest_run, most - taken});
    run.clear();
    do {
      // Marked before the next cluster is looked at, so that an entry pointing back to its own
      // cluster ends the chain. When the run breaks off, c already holds the start of the next
      // one.
      fat_.Take(c);
      run.push_back(c);
      c = fat_.Next(c);
    } while (run.size() < longest && c == run.back() + 1 && Continues(c, cluster));
    block.resize(run.size() * cluster_bytes);
    // Cluster numbers start at 2, which lies right at the data offset.
    const std::uint64_t offset =
        geometry_.DataOffset() + std::uint64_t{run.front() - 2} * cluster_bytes;
    if (!ReadAt(offset, block.data(), block.size())) return std::nullopt;
    entries.reserve(entries.size() + block.size() / kEntryBytes);
    for (std::size_t i = 0; i < run.size(); ++i, ++taken) {
      // Marked one by one as entries are taken: clusters read ahead in the run but behind the end
      // mark stay free for other directories. FAT16 cluster numbers fit in 16 bits.
      directory_of_[run[i]] = static_cast<std::uint16_t>(cluster);
      if (!take(block.data() + i * cluster_bytes, cluster_bytes)) return entries;
    }
  }
  return entries;
}

// A cluster already marked with first is allowed, as a directory dropped from the kept path meets
// its own marks when it is read again.
bool FatVolume::Continues(std::uint32_t c, std::uint32_t first) const {
  return fat_.OnVolume(c) && !fat_.Taken(c) && (directory_of_[c] == 0 || directory_of_[c] == first);
}

bool FatVolume::Claim(std::uint32_t cluster, const Owner& owner) {
  if (!fat_.OnVolume(cluster)) return false;
  if (directory_of_[cluster] != 0 && directory_of_[cluster] != cluster) return false;
  // The first owner stays. Loading the same parent again brings an equal owner and succeeds, while
  // another parent or name for this cluster is refused.
  const auto [it, inserted] = claimed_.try_emplace(cluster, owner);
  if (inserted) directory_of_[cluster] = static_cast<std::uint16_t>(cluster);
  return inserted || it->second == owner;
}

std::optional<FatVolume::Directory> FatVolume::Load(std::uint32_t cluster) {
  const auto stored = ReadDirectory(cluster);
  if (!stored) return std::nullopt;
  Directory dir;
  dir.cluster = cluster;
  auto entries = std::make_shared<std::vector<DirEntry>>();
  entries->reserve(stored->size());
  dir.first_clusters.reserve(stored->size());
  for (const Stored& s : *stored) {
    // The "." and ".." entries are listed but never claimed. The ".." of a directory just below
    // the root holds cluster 0, which would otherwise count as off the volume.
    if (IsDirectory(s.entry) && s.entry.name[0] != '.') {
      if (!fat_.OnVolume(s.cluster)) read_in_part_ = true;
      // A directory that cannot be entered (a name no path can give, off the
      // volume, a loop, one reached by another path already or starting
      // inside another directory's chain) is left out.
      if (!Addressable(s.entry.name) || !Claim(s.cluster, Owner{cluster, s.entry.name})) continue;
      // Of two subdirectories with the same name, the first is the one entered.
      dir.subdirectories.try_emplace(s.entry.name, s.cluster);
    }
    // Both lists grow together, skipped entries included in neither: Read finds a file's first
    // cluster by its index in the listing.
    entries->push_back(s.entry);
    dir.first_clusters.push_back(s.cluster);
  }
  dir.listing = std::move(entries);
  return dir;
}

// The pointer is good only until the next call, which may drop or move the kept directories. On
// failure the levels already loaded stay kept.
const FatVolume::Directory* FatVolume::Resolve(const VolumePath& dir) {
  if (kept_.empty()) {
    auto root = Load(0);
    if (!root) return nullptr;
    kept_.push_back(std::move(*root));
  }
  for (std::size_t level = 0; level < dir.size(); ++level) {
    const auto& subdirectories = kept_[level].subdirectories;
    const auto found = subdirectories.find(dir[level]);
    if (found == subdirectories.end()) return nullptr;
    // A cluster is reached by one path only, so an equal cluster means the same directory. Asking
    // for a parent leaves its kept child in place.
    if (kept_.size() > level + 1 && kept_[level + 1].cluster == found->second) continue;
    kept_.resize(level + 1);
    auto next = Load(found->second);
    if (!next) return nullptr;
    kept_.push_back(std::move(*next));
  }
  return &kept_[dir.size()];
}

Listing FatVolume::List(const VolumePath& dir) {
  const Directory* found = Resolve(dir);
  return found ? found->listing : nullptr;
}

std::optional<std::string> FatVolume::Read(const VolumePath& dir, const ShortName& file,
                                           std::size_t max_bytes) {
  const Directory* found_dir = Resolve(dir);
  if (!found_dir) return std::nullopt;
  const std::vector<DirEntry>& entries = *found_dir->listing;
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const DirEntry& e) { return IsFile(e) && e.name == file; });
  if (found == entries.end()) return std::nullopt;
  const std::uint32_t first =
      found_dir->first_clusters[static_cast<std::size_t>(found - entries.begin())];
  // With a size of 2500 and clusters of 1024 bytes, the parts are 1024, 1024 and 452. When nothing
  // is wanted, the chain is asked for from cluster 0, which is off the volume and gives no
  // clusters.
  std::size_t remaining = std::min<std::size_t>(found->size, max_bytes);
  std::string bytes;
  bytes.reserve(remaining);
  std::vector<char> block(geometry_.ClusterBytes());
  // A chain shorter than the size gives the bytes up to its end.
  for (std::uint32_t c : fat_.Chain(remaining > 0 ? first : 0)) {
    if (remaining == 0) break;
    const std::size_t part = std::min<std::size_t>(remaining, block.size());
    const std::uint64_t offset =
        geometry_.DataOffset() + std::uint64_t{c - 2} * geometry_.ClusterBytes();
    // A failed read gives nothing at all, not the bytes gathered so far, unlike a chain that ends
    // early.
    if (!ReadAt(offset, block.data(), part)) return std::nullopt;
    bytes.append(block.data(), part);
    remaining -= part;
  }
  return bytes;
}

std::optional<ShortName> FatVolume::Label() {
  const Listing root = List({});
  if (!root) return std::nullopt;
  for (const DirEntry& e : *root) {
    // Long-name parts carry this bit too, but ReadDirectory has already left them out.
    if (e.attributes & attr::kVolumeLabel) return e.name;
  }
  return std::nullopt;
}

std::optional<VolumeSpace> FatVolume::Space() {
  // Counted from the FAT in memory, so this works even when the root cannot be read.
  const std::uint32_t free = fat_.FreeClusters();
  return VolumeSpace{static_cast<std::uint16_t>(geometry_.bytes_per_sector),
                     static_cast<std::uint16_t>(geometry_.sectors_per_cluster),
                     static_cast<std::uint16_t>(free),
                     static_cast<std::uint16_t>(geometry_.cluster_count)};
}

}  // namespace pc
