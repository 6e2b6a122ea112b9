/*
 * Reads one diskette image or folder into a record of the disk and its entries. DiskReader does
 * the reading in its constructor: it opens the source, hashes an image, walks the tree once into
 * spool_ and lets the source go, and Entries later replays the spool. While it works, an empty
 * status means that the source opened; the walk then sets the final word. DiskReading starts this
 * early on another thread for a folder and leaves an image until Take, while CatalogueDisk does it
 * all in one call.
 */
#include "catalogue/disk_catalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "base/cp437.h"
#include "catalogue/digests.h"
#include "catalogue/fat_tree.h"
#include "catalogue/volume_tree.h"
#include "images/fat32_probe.h"
#include "images/fat_boot.h"
#include "images/open_image.h"
#include "media/open_volume.h"

namespace vep::catalogue {

namespace {

constexpr std::size_t kHashBlock = 64 * 1024;
// A block that does not read is looked into sector by sector.
constexpr std::size_t kSectorBytes = FatTree::kSectorBytes;

std::string Utf8(const std::string& cp437) {
  std::string text;
  pc::AppendCp437AsUtf8(text, cp437);
  return text;
}

// The offsets of the sectors of the part bytes at offset that do not read.
void FindUnreadable(const pc::ImageSource& image, std::uint64_t offset, std::size_t part,
                    std::vector<std::uint64_t>& unreadable) {
  std::uint8_t sector[kSectorBytes];
  for (std::uint64_t at = offset; at < offset + part; at += kSectorBytes) {
    // The part may end inside a sector, and then only the bytes up to its end are asked for.
    const auto bytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(kSectorBytes, offset + part - at));
    if (!image.ReadAt(at, sector, bytes)) unreadable.push_back(at);
  }
}

// The image's size and the hashes of all its bytes, which reads every sector;
// the offsets of the sectors that do not read, and no hashes when there are
// any.
std::vector<std::uint64_t> HashImage(const pc::ImageSource& image, DiskRecord& disk) {
  disk.image_bytes = image.Size();
  Digests digests;
  std::vector<std::uint64_t> unreadable;
  std::vector<std::uint8_t> block(kHashBlock);
  for (std::uint64_t at = 0; at < image.Size(); at += block.size()) {
    // The last block is what remains: 368640 bytes are read as five blocks of 65536 and one of
    // 40960.
    const auto part =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), image.Size() - at));
    if (!image.ReadAt(at, block.data(), part)) {
      FindUnreadable(image, at, part, unreadable);
    } else if (unreadable.empty()) {
      // Skipped once a sector has failed, as hashes with a gap would describe no real image; the
      // loop still goes on, to find the other bad sectors.
      digests.Update(block.data(), part);
    }
  }
  if (!unreadable.empty()) return unreadable;
  const DigestsHex hex = digests.Finish();
  disk.crc32 = hex.crc32;
  disk.md5 = hex.md5;
  disk.sha1 = hex.sha1;
  return unreadable;
}

void HashFile(FatTree& tree, Entry& file) {
  Digests digests;
  file.readable = tree.ReadFile(
      file, [&](const void* bytes, std::size_t size) { digests.Update(bytes, size); });
  // A read that failed part of the way has fed only some of the file, so the entry gets no hashes.
  if (!file.readable) return;
  DigestsHex hex = digests.Finish();
  file.crc32 = std::move(hex.crc32);
  file.sha1 = std::move(hex.sha1);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DiskReader::DiskReader(const std::string& path, const CatalogueOptions& options)
    : options_(options) {
  disk_.path = path;
  const auto member = pc::SplitMember(path);
  disk_.stamp = pc::StampOf(member ? member->first : path);
  if (IsFolder(path)) {
    OpenFolder();
  } else {
    OpenImage();
  }
  // A status set by now is the reason that nothing was opened, and there is nothing to walk.
  if (disk_.status.empty()) ReadEntries();
  // The record and the spool are all that is needed from here on: a reader
  // held until its disk's turn holds no image.
  tree_.reset();
  // The tree was opened on *image_, so it has to go before the image does.
  image_.reset();
  volume_.reset();
}

void DiskReader::ReadEntries() {
  // One walk: the entries are kept for Entries, and counted, so that the
  // disk's status says whether every one of them read.
  bool unreadable = false;
  Walk([&](Entry& entry) {
    ++(entry.is_directory ? disk_.directory_count : disk_.file_count);
    unreadable = unreadable || !entry.readable;
    spool_.Add(entry);
  });
  // A folder has no tree_, so there only the marks of the entries count.
  if (unreadable || (tree_ && tree_->Damaged())) {
    disk_.status = "damaged";
  } else {
    // Damage goes before blank: a disk without entries is called blank only if its tree reports no
    // damage.
    disk_.status = disk_.file_count + disk_.directory_count == 0 ? "blank" : "ok";
  }
}

DiskReader::~DiskReader() = default;

void DiskReader::OpenImage() {
  auto image = pc::OpenImage(disk_.path);
  if (!image) {
    disk_.status = image.Reason();
    return;
  }
  image_ = std::move(image).Take();
  // Hashing comes before the tree is opened because it finds the sectors that do not read, and the
  // tree is given their offsets. It also means that an image without a FAT volume still has its
  // size and hashes in the record.
  std::vector<std::uint64_t> unreadable = HashImage(*image_, disk_);
  auto tree = FatTree::Open(*image_, std::move(unreadable));
  if (!tree) {
    // Both cases end without a tree; the probe only picks the more exact reason.
    disk_.status = pc::IsFat32Volume(*image_) ? pc::kFat32Reason : pc::kNotFatReason;
    return;
  }
  tree_ = std::make_unique<FatTree>(std::move(*tree));
  disk_.volume = Utf8(tree_->Label());
  disk_.serial = tree_->Serial();
  disk_.format = tree_->Format();
  disk_.cluster_bytes = tree_->ClusterBytes();
  disk_.total_bytes = tree_->TotalBytes();
  disk_.free_bytes = tree_->FreeBytes();
}

void DiskReader::OpenFolder() {
  auto volume = pc::OpenVolume(disk_.path);
  if (!volume) {
    disk_.status = volume.Reason();
    return;
  }
  volume_ = std::move(volume).Take();
  if (const auto label = volume_->Label()) {
    std::string text(label->begin(), label->end());
    // Cuts the padding: a label of GAMES and six blanks is cut at 5. For blanks alone
    // find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the text.
    text.erase(text.find_last_not_of(' ') + 1);
    disk_.volume = Utf8(text);
  }
}

void DiskReader::Walk(const std::function<void(Entry&)>& take) {
  // Finishes each entry before take sees it, so that ReadEntries counts and spools the final
  // readable mark. Directories, and whatever comes from a folder, pass through as the walk gave
  // them.
  auto read = [&](Entry& entry) {
    if (tree_ && !entry.is_directory) {
      entry.readable = tree_->Readable(entry);
      // HashFile sets readable again from the actual read, so a file that passed the first check
      // can still end up unreadable.
      if (entry.readable && options_.checksums) HashFile(*tree_, entry);
    }
    take(entry);
  };
  if (tree_) tree_->Walk(read);
  if (volume_) {
    WalkVolume(*volume_, read);
    // A folder's space is that of the diskette its files would fill.
    if (const auto space = volume_->Space()) {
      disk_.cluster_bytes = std::uint32_t{space->bytes_per_sector} * space->sectors_per_cluster;
      // Widened before the product is taken. Sectors of 512 bytes, 2 to a cluster, and 354
      // clusters give 1024 bytes a cluster and 362496 in all.
      disk_.total_bytes = std::uint64_t{disk_.cluster_bytes} * space->total_clusters;
      disk_.free_bytes = std::uint64_t{disk_.cluster_bytes} * space->free_clusters;
    }
  }
}

void DiskReader::Entries(const std::function<void(const Entry&)>& take) {
  spool_.ForEach([&](Entry& entry) {
    // Worked out at replay and not in the walk, because the shown entries are handed over only
    // after the constructor has read the disk.
    entry.on_label = shown_.Contains(entry.directory, entry.name);
    take(entry);
  });
}

DiskReading::DiskReading(const std::string& path, const CatalogueOptions& options)
    : path_(path), options_(options) {
  if (IsFolder(path)) {
    // The lambda copies path and options, so the thread does not lean on the caller's. A future
    // from std::async waits in its destructor, so dropping this object before Take waits for the
    // reading to end.
    early_ = std::async(std::launch::async,
                        [path, options] { return std::make_unique<DiskReader>(path, options); });
  }
}

DiskReading::~DiskReading() = default;

std::unique_ptr<DiskReader> DiskReading::Take() {
  // get() waits for the early reading, throws again what it threw, and leaves the future invalid;
  // a further Take would read the folder anew on the calling thread.
  if (early_.valid()) return early_.get();
  return std::make_unique<DiskReader>(path_, options_);
}

DiskCatalogue CatalogueDisk(const std::string& path, ShownEntries shown,
                            const CatalogueOptions& options) {
  DiskReader reader(path, options);
  // Has to come before Entries, which compares each entry with what is shown.
  reader.Show(std::move(shown));
  DiskCatalogue catalogue{reader.Disk(), {}};
  reader.Entries([&](const Entry& entry) { catalogue.entries.push_back(entry); });
  return catalogue;
}

}  // namespace vep::catalogue
