#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "images/archive_member_source.h"
#include "base/open_result.h"

namespace pc {

// A file unpacked from an archive or a compressed file, into memory only.
struct ArchiveMember {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Whether a member is a diskette image, from its name, its first bytes (at
// least 4 KB of it, or all) and its size.
using IsDisketteImage = std::function<bool(
    const std::string& name, const std::vector<std::uint8_t>& head, std::uint64_t size)>;

// The member named of the archive at path (zip, 7z, tar, gzip, bzip2, xz,
// zstd, ...), inflated as it is read. A zip's member is read from its place
// in the file (archive_index.h); of other archives each thread keeps the one
// it read last open, so members asked for in the archive's order are each
// reached from the one before. Nothing goes to disk, and no member larger
// than 64 MB is unpacked.
OpenResult<ArchiveMemberSource> OpenArchiveMember(const std::string& path,
                                                  const std::string& member);

// The only member of the archive at path that is a diskette image, unpacked.
OpenResult<ArchiveMember> ReadOnlyDiskette(const std::string& path,
                                           const IsDisketteImage& is_diskette);

// The names of the archive's members that are diskette images, in the
// archive's order; empty when it cannot be read. The members of a zip are
// judged on up to jobs threads side by side: is_diskette is called from
// each.
std::vector<std::string> ArchiveDiskettes(const std::string& path,
                                          const IsDisketteImage& is_diskette, int jobs);

}  // namespace pc
