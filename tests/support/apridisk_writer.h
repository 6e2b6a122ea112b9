#pragma once

#include <string>

namespace vep::test {

// Writes the raw diskette image at raw as an APRIDISK image at out, one
// uncompressed record per sector, after the format description that comes
// with libdsk (no Debian tool writes it). 512-byte sectors, cylinders in
// order, both sides of each.
void WriteApridisk(const std::string& raw, int heads, int sectors_per_track,
                   const std::string& out);

}  // namespace vep::test
