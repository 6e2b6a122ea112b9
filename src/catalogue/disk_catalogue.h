#pragma once

#include <string>
#include <unordered_set>

#include "catalogue/entry.h"

namespace vep::catalogue {

// The entries the label's survey shows, by EntryKey.
using ShownEntries = std::unordered_set<std::string>;

// "\GAMES\CHESS.EXE": where an entry is, as a key (names in code page 437).
std::string EntryKey(const std::string& directory, const std::string& name);

struct CatalogueOptions {
  bool checksums = false;  // each file's CRC-32 and SHA-1
};

// The whole of the disk at path (an image, a device, an archive's image or a
// folder): every file and directory, marked when shown holds it, and what a
// catalogue says of the disk, the hashes of an image's bytes included. A disk
// that cannot be read is a record with the reason as its status.
DiskCatalogue CatalogueDisk(const std::string& path, const ShownEntries& shown,
                            const CatalogueOptions& options);

}  // namespace vep::catalogue
