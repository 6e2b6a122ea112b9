#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture_image.h"

namespace vep::test {

// One change made to a built FAT image, as a damaged or crafted diskette has
// it. path names the entry changed, "." and ".." of a directory included
// ("SUB/.."); what is written is value, or the first cluster of the entry
// value_of names when that is set.
struct Spoil {
  enum class Field {
    kFirstCluster,  // the entry's first cluster
    kSize,          // the entry's size in bytes
    kNextOfLast,    // the FAT entry of the last cluster of the entry's chain
  };
  Field field;
  std::string path;
  std::uint32_t value = 0;
  std::string value_of;
};

inline Spoil Put(Spoil::Field field, std::string path, std::uint32_t value) {
  return Spoil{field, std::move(path), value, ""};
}
inline Spoil PutClusterOf(Spoil::Field field, std::string path, std::string value_of) {
  return Spoil{field, std::move(path), 0, std::move(value_of)};
}

// Builds the image with mtools, applies the spoils in order, and returns its
// path. Throws when a tool fails or an entry is not found.
std::string BuildSpoiltImage(const FixtureImage& image, const std::vector<Spoil>& spoils,
                             const std::string& dir, const std::string& name = "spoilt.img");

// The 512-byte sector where the entry at path ("SUB/A.TXT") of a FAT image
// file begins.
std::uint32_t FirstSectorOf(const std::string& image, const std::string& path);

// How a disk image file marks a sector that did not read: its data read
// with a data error (kept in the file), or no data at all.
enum class SectorFault { kDataError, kNoData };

// The formats that record such sectors, as dsktrans names them.
enum class SectorFormat { kImd, kTeledisk };

// The raw image made into format by dsktrans (its tracks in order, each
// sector's record in order) with the record of logical sector `sector`
// changed to say fault; the file's path. Throws when dsktrans fails or the
// file has no such sector.
std::string BuildImageWithBadSector(const std::string& raw, SectorFormat format,
                                    std::uint32_t sector, SectorFault fault, const std::string& dir,
                                    const std::string& name);

}  // namespace vep::test
