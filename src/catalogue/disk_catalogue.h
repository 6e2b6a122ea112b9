#pragma once

#include <future>
#include <memory>
#include <string>

#include "catalogue/entry.h"
#include "catalogue/entry_spool.h"
#include "catalogue/fat_tree.h"
#include "catalogue/shown_entries.h"
#include "images/image_source.h"
#include "media/volume.h"

namespace vep::catalogue {

struct CatalogueOptions {
  bool checksums = false;  // each file's CRC-32 and SHA-1
};

// The whole of the disk at path (an image, a device, an archive's image or a
// folder) for a catalogue: every file and directory, marked when shown holds
// it, and what a catalogue says of the disk, the hashes of an image's bytes
// included. A disk that cannot be read is a record with the reason as its
// status. The disk is walked once, when it is opened, and its entries kept in
// a spool, so that a disk of any size is never held whole in memory.
class DiskReader {
 public:
  DiskReader(const std::string& path, const CatalogueOptions& options);
  ~DiskReader();
  DiskReader(const DiskReader&) = delete;
  DiskReader& operator=(const DiskReader&) = delete;

  const DiskRecord& Disk() const { return disk_; }
  // The entries the label's survey showed: those Entries marks on_label.
  void Show(ShownEntries shown) { shown_ = std::move(shown); }
  // Tells take of each entry in the order of the walk, a directory before
  // what it holds.
  void Entries(const std::function<void(const Entry&)>& take);

 private:
  void OpenImage();
  void OpenFolder();
  // Walks the opened disk into the spool, and gives the disk its status.
  void ReadEntries();
  // Walks the disk, each file checked (and hashed, when asked) as it comes.
  void Walk(const std::function<void(Entry&)>& take);

  ShownEntries shown_;
  CatalogueOptions options_;
  DiskRecord disk_;
  std::unique_ptr<pc::ImageSource> image_;
  std::unique_ptr<FatTree> tree_;
  std::unique_ptr<pc::Volume> volume_;
  EntrySpool spool_;
};

// A disk's reader on its way: a folder's is read from the start on a thread
// of its own, beside the disk's survey (the host serves both from its caches,
// and each is a walk of every directory); an image's, which may be a
// diskette drive, or an archive member the survey has just unpacked on this
// thread, once it is taken.
class DiskReading {
 public:
  DiskReading(const std::string& path, const CatalogueOptions& options);
  ~DiskReading();
  DiskReading(DiskReading&&) = default;
  DiskReading& operator=(DiskReading&&) = default;
  // The reader, once it has read the disk; once.
  std::unique_ptr<DiskReader> Take();

 private:
  std::string path_;
  CatalogueOptions options_;
  std::future<std::unique_ptr<DiskReader>> early_;
};

// The same, held whole.
DiskCatalogue CatalogueDisk(const std::string& path, ShownEntries shown,
                            const CatalogueOptions& options);

}  // namespace vep::catalogue
