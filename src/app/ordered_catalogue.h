#pragma once

#include <cstddef>
#include <map>
#include <mutex>

#include "app/catalogue_writer.h"
#include "catalogue/entry.h"

namespace vep::app {

// The batch's catalogue in the order of its disks, whatever order the parts
// finish them in: each disk is written as soon as every disk before it is,
// so only the disks done ahead of their turn wait in memory.
class OrderedCatalogue {
 public:
  explicit OrderedCatalogue(CatalogueWriter& writer) : writer_(writer) {}

  // The catalogue of disk number disk (from 0), once; from any thread.
  void Put(std::size_t disk, catalogue::DiskCatalogue catalogue);
  // Whether disk has been put.
  bool Has(std::size_t disk);

 private:
  std::mutex mutex_;
  CatalogueWriter& writer_;
  std::size_t next_ = 0;  // the disk whose turn it is
  std::map<std::size_t, catalogue::DiskCatalogue> waiting_;
};

}  // namespace vep::app
