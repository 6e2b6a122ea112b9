#include "catalogue/disk_catalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "base/cp437.h"
#include "catalogue/digests.h"
#include "catalogue/fat_tree.h"
#include "catalogue/volume_tree.h"
#include "images/fat32_probe.h"
#include "images/open_image.h"
#include "media/open_volume.h"

namespace vep::catalogue {

namespace {

constexpr std::size_t kHashBlock = 64 * 1024;

std::string Utf8(const std::string& cp437) {
  std::string text;
  pc::AppendCp437AsUtf8(text, cp437);
  return text;
}

// The image's size and the hashes of all its bytes; no hashes when some
// cannot be read.
void HashImage(const pc::ImageSource& image, DiskRecord& disk) {
  disk.image_bytes = image.Size();
  Digests digests;
  std::vector<std::uint8_t> block(kHashBlock);
  for (std::uint64_t at = 0; at < image.Size(); at += block.size()) {
    const auto part =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), image.Size() - at));
    if (!image.ReadAt(at, block.data(), part)) return;
    digests.Update(block.data(), part);
  }
  const DigestsHex hex = digests.Finish();
  disk.crc32 = hex.crc32;
  disk.md5 = hex.md5;
  disk.sha1 = hex.sha1;
}

// Counts the entry, marks it, and keeps it.
void Take(DiskCatalogue& catalogue, Entry& entry, const ShownEntries& shown) {
  entry.on_label = shown.contains(EntryKey(entry.directory, entry.name));
  if (entry.is_directory) {
    ++catalogue.disk.directory_count;
  } else {
    ++catalogue.disk.file_count;
  }
  catalogue.entries.push_back(std::move(entry));
}

void HashFile(FatTree& tree, Entry& file) {
  Digests digests;
  file.readable = tree.ReadFile(
      file, [&](const void* bytes, std::size_t size) { digests.Update(bytes, size); });
  if (!file.readable) return;
  DigestsHex hex = digests.Finish();
  file.crc32 = std::move(hex.crc32);
  file.sha1 = std::move(hex.sha1);
}

std::string Status(const DiskCatalogue& catalogue, bool damaged) {
  if (damaged) return "damaged";
  return catalogue.entries.empty() ? "blank" : "ok";
}

void FromImage(const pc::ImageSource& image, const ShownEntries& shown,
               const CatalogueOptions& options, DiskCatalogue& catalogue) {
  DiskRecord& disk = catalogue.disk;
  HashImage(image, disk);
  auto tree = FatTree::Open(image);
  if (!tree) {
    disk.status = pc::IsFat32Volume(image) ? pc::kFat32Reason : "not a FAT diskette";
    return;
  }
  bool unreadable_file = false;
  tree->Walk([&](Entry& entry) {
    if (!entry.is_directory) entry.readable = tree->WithinImage(entry);
    if (options.checksums && !entry.is_directory && entry.readable) HashFile(*tree, entry);
    unreadable_file = unreadable_file || !entry.readable;
    Take(catalogue, entry, shown);
  });
  disk.volume = Utf8(tree->Label());
  disk.serial = tree->Serial();
  disk.format = tree->Format();
  disk.cluster_bytes = tree->ClusterBytes();
  disk.total_bytes = tree->TotalBytes();
  disk.free_bytes = tree->FreeBytes();
  disk.status = Status(catalogue, tree->Damaged() || unreadable_file);
}

void FromFolder(pc::Volume& volume, const ShownEntries& shown, DiskCatalogue& catalogue) {
  WalkVolume(volume, [&](Entry& entry) { Take(catalogue, entry, shown); });
  DiskRecord& disk = catalogue.disk;
  if (const auto label = volume.Label()) {
    std::string text(label->begin(), label->end());
    text.erase(text.find_last_not_of(' ') + 1);
    disk.volume = Utf8(text);
  }
  if (const auto space = volume.Space()) {
    disk.cluster_bytes = std::uint32_t{space->bytes_per_sector} * space->sectors_per_cluster;
    disk.total_bytes = std::uint64_t{disk.cluster_bytes} * space->total_clusters;
    disk.free_bytes = std::uint64_t{disk.cluster_bytes} * space->free_clusters;
  }
  disk.status = Status(catalogue, false);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string EntryKey(const std::string& directory, const std::string& name) {
  return directory.empty() ? "\\" + name : "\\" + directory + "\\" + name;
}

DiskCatalogue CatalogueDisk(const std::string& path, const ShownEntries& shown,
                            const CatalogueOptions& options) {
  DiskCatalogue catalogue;
  catalogue.disk.path = path;
  const auto member = pc::SplitMember(path);
  catalogue.disk.stamp = pc::StampOf(member ? member->first : path);
  if (IsFolder(path)) {
    auto volume = pc::OpenVolume(path);
    if (!volume) {
      catalogue.disk.status = volume.Reason();
      return catalogue;
    }
    FromFolder(*volume, shown, catalogue);
    return catalogue;
  }
  auto image = pc::OpenImage(path);
  if (!image) {
    catalogue.disk.status = image.Reason();
    return catalogue;
  }
  FromImage(*image, shown, options, catalogue);
  return catalogue;
}

}  // namespace vep::catalogue
