#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "app/catalogue_writer.h"
#include "catalogue/disk_catalogue.h"
#include "catalogue/entry.h"

namespace vep::app {

// The batch's catalogue in the order of its disks, whatever order the parts
// finish them in: each disk is written as soon as every disk before it is,
// so only the disks done ahead of their turn wait, their readers held (their
// entries in the readers' spools).
class OrderedCatalogue {
 public:
  // before[d]: rows written just before disk d's (disks that were not
  // found), the last of them by Finish.
  using Rows = std::vector<catalogue::DiskCatalogue>;
  OrderedCatalogue(CatalogueWriter& writer, std::vector<Rows> before = {})
      : writer_(writer), before_(std::move(before)) {}

  // The catalogue of disk number disk (from 0), once; from any thread. A
  // disk whose turn it is is written straight from its reader, which is held
  // otherwise.
  void Put(std::size_t disk, std::unique_ptr<catalogue::DiskReader> reader);
  void Put(std::size_t disk, catalogue::DiskCatalogue catalogue);
  // Whether disk has been put.
  bool Has(std::size_t disk);
  // Every disk has been put: the rows after the last disk.
  void Finish();

 private:
  std::mutex mutex_;
  CatalogueWriter& writer_;
  std::size_t next_ = 0;  // the disk whose turn it is
  using Waiting = std::variant<catalogue::DiskCatalogue, std::unique_ptr<catalogue::DiskReader>>;
  std::map<std::size_t, Waiting> waiting_;
  std::vector<Rows> before_;
  void WriteBefore(std::size_t disk);
  void Write(catalogue::DiskReader& reader);
  // Writes the disks waiting whose turn has come.
  void WriteWaiting();
};

}  // namespace vep::app
