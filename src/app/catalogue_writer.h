#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "catalogue/entry.h"

namespace vep::app {

// Where a catalogue goes, one disk after the other, each written out as it
// comes.
class CatalogueWriter {
 public:
  virtual ~CatalogueWriter() = default;
  // Writes the disk, its entries as entries goes through them.
  virtual void Write(const catalogue::DiskRecord& disk, const catalogue::EachEntry& entries) = 0;
  void Write(const catalogue::DiskCatalogue& whole);
  // Ends the catalogue; false when some of it was not written.
  virtual bool Close() = 0;
};

// A writer of format at path ("-": standard output); nothing, with why in
// error, when it cannot be opened.
std::unique_ptr<CatalogueWriter> OpenCatalogueWriter(const std::string& path,
                                                     CatalogueFormat format, std::string& error);

}  // namespace vep::app
