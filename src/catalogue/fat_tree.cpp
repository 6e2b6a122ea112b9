/*
 * Opens a FAT volume in an image, walks its directories and reads or checks the files found there.
 * Open settles the geometry and loads the boot sector and the FAT once; afterwards directories and
 * files are reached by following cluster chains in that copy, with the data read from the image as
 * needed. Walk also records whether a directory failed to read, so Damaged tells the whole only
 * after a walk. The tree keeps a pointer to the image, which must outlive it.
 */
#include "catalogue/fat_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/little_endian.h"
#include "images/cut_short.h"
#include "media/fat_entry.h"
#include "media/short_name.h"
#include "media/volume.h"

namespace vep::catalogue {

namespace {

using pc::kDeleted;
using pc::kDeletedStandIn;
using pc::kLongName;
using pc::kLongNameMask;
using pc::kMaxDirectoryEntries;

bool IsDot(const RawEntry& raw) { return raw[0] == '.'; }

pc::ShortName StoredName(const RawEntry& raw) {
  pc::ShortName name;
  std::memcpy(name.data(), raw.data(), name.size());
  if (raw[0] == kDeletedStandIn) name[0] = static_cast<char>(kDeleted);
  return name;
}

Entry MakeEntry(const RawEntry& raw, const std::string& directory, std::string long_name) {
  Entry e;
  e.directory = directory;
  e.name = pc::DisplayName(StoredName(raw));
  e.long_name = std::move(long_name);
  e.attributes = raw[11];
  e.is_directory = (raw[11] & pc::attr::kDirectory) != 0;
  e.time = pc::Le16(&raw[22]);
  e.date = pc::Le16(&raw[24]);
  e.first_cluster = pc::Le16(&raw[26]);
  e.size = e.is_directory ? 0 : pc::Le32(&raw[28]);
  return e;
}

// "1.44 MB" for 1,440 KB, "360 KB", as diskettes are called.
std::string SizeName(std::uint64_t bytes) {
  const std::uint64_t kb = bytes / 1024;
  if (kb < 1000) return std::to_string(kb) + " KB";
  // Adding 100 and cutting the first digit keeps a leading zero: 1,440 KB gives 44, then "144",
  // then "1.44", while 1,050 KB gives "1.05" and not "1.5".
  std::string text =
      std::to_string(kb / 1000) + "." + std::to_string(kb % 1000 / 10 + 100).substr(1);
  while (text.back() == '0') text.pop_back();
  // The point goes only when both decimals were zeros: 2,000 KB passes from "2.00" through "2." to
  // "2 MB".
  if (text.back() == '.') text.pop_back();
  return text + " MB";
}

}  // namespace

std::optional<FatTree> FatTree::Open(const pc::ImageSource& image,
                                     std::vector<std::uint64_t> unreadable) {
  auto geometry = pc::FindGeometry(image);
  const bool cut_short = !geometry;
  if (cut_short) geometry = pc::CutShortGeometry(image);
  if (!geometry) return std::nullopt;
  FatTree tree(image, *geometry);
  tree.cut_short_ = cut_short;
  tree.unreadable_ = std::move(unreadable);
  // Readable searches this list by halves, which needs it in order.
  std::sort(tree.unreadable_.begin(), tree.unreadable_.end());
  tree.boot_.resize(pc::kBootSectorBytes);
  std::vector<std::uint8_t> fat(geometry->FatBytesUsed());
  if (!image.ReadAt(0, tree.boot_.data(), tree.boot_.size()) ||
      !image.ReadAt(geometry->FatOffset(), fat.data(), fat.size())) {
    return std::nullopt;
  }
  tree.fat_ = pc::FatChains(std::move(fat), *geometry);
  return tree;
}

// Data clusters are numbered from 2, so cluster must be at least 2: with clusters of 1,024 bytes,
// cluster 5 begins 3 x 1,024 = 3,072 bytes into the data area.
std::uint64_t FatTree::ClusterOffset(std::uint32_t cluster) const {
  return geometry_.DataOffset() + std::uint64_t{cluster - 2} * geometry_.ClusterBytes();
}

// The root lies in an area of its own and is read in one piece, all or nothing. Other directories
// follow their chain, and a cluster that fails ends the reading but keeps the entries gathered
// before it.
std::vector<RawEntry> FatTree::ReadDirectory(std::uint32_t cluster, bool& complete) {
  std::vector<RawEntry> entries;
  complete = true;
  std::vector<std::uint8_t> block;
  // Takes the entries of one block; false once the end mark is met.
  auto take = [&] {
    for (std::size_t at = 0; at + kEntryBytes <= block.size(); at += kEntryBytes) {
      // A first byte of 0 ends the directory, whatever bytes come after it. The limit counts
      // entries over all blocks, so a long chain cannot make the list grow without bound.
      if (block[at] == 0x00 || entries.size() == kMaxDirectoryEntries) return false;
      RawEntry& raw = entries.emplace_back();
      std::memcpy(raw.data(), &block[at], kEntryBytes);
    }
    return true;
  };
  if (cluster == 0) {
    block.resize(geometry_.RootBytes());
    complete = image_->ReadAt(geometry_.RootOffset(), block.data(), block.size());
    if (complete) take();
    return entries;
  }
  block.resize(geometry_.ClusterBytes());
  for (std::uint32_t c : fat_.Chain(cluster)) {
    if (!image_->ReadAt(ClusterOffset(c), block.data(), block.size())) {
      complete = false;
      break;
    }
    if (!take()) break;
  }
  return entries;
}

// Keeps its own stack of levels in place of recursion, so deep nesting uses heap and not call
// stack. The last level is the directory being read, and it resumes at next once those below it
// are done.
void FatTree::Walk(const std::function<void(Entry&)>& visit) {
  struct Level {
    std::vector<RawEntry> raw;
    std::size_t next = 0;
    std::string path;  // "" for the root, "GAMES\CHESS" below it
    LongNameReader names;
  };
  bool complete = true;
  // Starting afresh lets Walk be called again; otherwise every directory would seem entered
  // already.
  entered_.clear();
  std::vector<Level> levels;
  levels.push_back(Level{ReadDirectory(0, complete), 0, "", {}});
  damaged_ = !complete;
  while (!levels.empty()) {
    // This reference points into levels, which the push_back at the end of the loop may move, so
    // level must not be used after it.
    Level& level = levels.back();
    if (level.next == level.raw.size()) {
      levels.pop_back();
      continue;
    }
    const RawEntry& raw = level.raw[level.next++];
    if (raw[0] == kDeleted) {
      level.names.Break();
      continue;
    }
    if ((raw[11] & kLongNameMask) == kLongName) {
      level.names.Part(raw);
      continue;
    }
    // Called even for labels and dot entries, which are then skipped, because it also ends the run
    // of long-name parts; parts left before them cannot pass to the next entry.
    std::string long_name = level.names.Finish(raw);
    if ((raw[11] & pc::attr::kVolumeLabel) || IsDot(raw)) continue;
    Entry entry = MakeEntry(raw, level.path, std::move(long_name));
    if (!entry.is_directory) {
      visit(entry);
      continue;
    }
    // A directory is entered once, from the first path that reaches it: a
    // loop or a cross-linked directory is listed, not walked again.
    const std::uint32_t first = entry.first_cluster;
    const bool on_volume = fat_.OnVolume(first);
    if (!on_volume || !entered_.insert(first).second) {
      // A directory met a second time stays readable and is no damage; one whose first cluster is
      // off the volume is both unreadable and damage.
      entry.readable = on_volume;
      damaged_ = damaged_ || !on_volume;
      visit(entry);
      continue;
    }
    std::vector<RawEntry> below = ReadDirectory(first, complete);
    entry.readable = complete;
    damaged_ = damaged_ || !complete;
    // Built before visit, which may change the entry it is given.
    std::string path = level.path.empty() ? entry.name : level.path + "\\" + entry.name;
    visit(entry);
    levels.push_back(Level{std::move(below), 0, std::move(path), {}});
  }
}

// The last cluster gives only what the size still needs: 2,500 bytes in clusters of 1,024 reach
// take as 1,024, 1,024 and 452. When the result is false, take may already have had the bytes
// before the failure.
bool FatTree::ReadFile(const Entry& file,
                       const std::function<void(const void*, std::size_t)>& take) {
  std::uint64_t remaining = file.size;
  std::vector<std::uint8_t> block(geometry_.ClusterBytes());
  for (std::uint32_t c : fat_.Chain(remaining > 0 ? file.first_cluster : 0)) {
    if (remaining == 0) break;
    const std::size_t part =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, block.size()));
    if (!image_->ReadAt(ClusterOffset(c), block.data(), part)) return false;
    take(block.data(), part);
    remaining -= part;
  }
  return remaining == 0;
}

bool FatTree::Readable(const Entry& file) const {
  if (!cut_short_ && unreadable_.empty()) return true;
  // Rounded up in 64 bits, since a size near 4 GB would overflow 32: 2,500 bytes in clusters of
  // 1,024 make 3.
  const std::uint64_t clusters = (std::uint64_t{file.size} + ClusterBytes() - 1) / ClusterBytes();
  std::uint64_t counted = 0;
  for (std::uint32_t c : fat_.Chain(file.size > 0 ? file.first_cluster : 0)) {
    if (counted++ == clusters) break;
    // A bad sector can begin up to 511 bytes before the cluster and still reach into it. For a
    // cluster at 4,096 the search starts at 3,585, just past the sector at 3,584 that ends where
    // the cluster begins.
    const std::uint64_t at = ClusterOffset(c);
    if (at + ClusterBytes() > image_->Size()) return false;
    // The first sector known not to read from the cluster's first on.
    const auto bad = std::lower_bound(unreadable_.begin(), unreadable_.end(),
                                      at - std::min<std::uint64_t>(at, kSectorBytes - 1));
    if (bad != unreadable_.end() && *bad < at + ClusterBytes()) return false;
  }
  return true;
}

std::string FatTree::Label() {
  bool complete = true;
  for (const RawEntry& raw : ReadDirectory(0, complete)) {
    // Long-name entries have the label bit set too, so they must be passed over before that bit is
    // tested.
    if (raw[0] == kDeleted || (raw[11] & kLongNameMask) == kLongName) continue;
    if (raw[11] & pc::attr::kVolumeLabel) {
      std::string text(raw.begin(), raw.begin() + 11);
      // For a name all blanks the search gives npos, and npos + 1 is 0, so the whole text is
      // erased.
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    }
  }
  return "";
}

std::string FatTree::Serial() const {
  // The extended parameter block of DOS 4 (0x29) and of OS/2 1.x (0x28).
  if (boot_[38] != 0x29 && boot_[38] != 0x28) return "";
  const std::uint32_t serial = pc::Le32(&boot_[39]);
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  return text;
}

std::string FatTree::Format() const {
  const std::uint64_t sectors = geometry_.total_sectors;
  std::string text = SizeName(sectors * geometry_.bytes_per_sector);
  const std::uint32_t per_track = pc::Le16(&boot_[24]);
  const std::uint32_t heads = pc::Le16(&boot_[26]);
  // Boot sectors without a parameter block hold code here.
  if (per_track == 0 || per_track > 63 || heads == 0 || heads > 255 ||
      sectors % (per_track * heads) != 0) {
    return text;
  }
  // 2,880 sectors with 18 a track and 2 heads give 2,880 / 36 = 80, so "80 x 2 x 18".
  return text + ", " + std::to_string(sectors / (per_track * heads)) + " x " +
         std::to_string(heads) + " x " + std::to_string(per_track);
}

// Counts the data clusters alone, without boot sector, FATs and root, so it is less than the size
// Format names.
std::uint64_t FatTree::TotalBytes() const {
  return std::uint64_t{geometry_.cluster_count} * geometry_.ClusterBytes();
}

std::uint64_t FatTree::FreeBytes() const {
  return std::uint64_t{fat_.FreeClusters()} * geometry_.ClusterBytes();
}

}  // namespace vep::catalogue
