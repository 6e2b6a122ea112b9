#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/open_result.h"
#include "base/read_watch.h"
#include "images/archive_member_source.h"

namespace pc {

// A file unpacked from an archive or a compressed file, into memory only.
struct ArchiveMember {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// A member is judged by this many of its first bytes (or all, when shorter):
// enough for a diskette's boot sector and the start of its first FAT.
inline constexpr std::size_t kJudgedHeadBytes = 4096;

// Whether a member is a diskette image, from its name, its first bytes (at
// least kJudgedHeadBytes of it, or all) and its size.
using IsDisketteImage = std::function<bool(
    const std::string& name, const std::vector<std::uint8_t>& head, std::uint64_t size)>;

// A file member of an archive, judged by its head.
struct JudgedMember {
  std::string name;
  std::optional<std::uint64_t> size;  // where the archive gives it
  bool diskette = false;
  std::string why;  // why its head could not be read; empty when it was judged
};

// The file members of an archive in its order, each judged.
struct JudgedArchive {
  std::vector<JudgedMember> members;
  std::string error;       // why the archive could not be read to its end; empty when it could
  bool lone_file = false;  // one compressed file (disk.img.gz), no archive around it
  bool indexed = false;    // numbered as the archive's index numbers them, not as a walk does
};

// The members of the archive at path (zip, 7z, tar, gzip, bzip2, xz, zstd,
// ...) judged by their heads only: the first 4 KB of each, inflated as far
// as they need; a member whose size the archive does not give (a lone
// compressed file) is inflated whole, to know its size. The members of a zip
// are judged on up to jobs threads side by side, is_diskette called from
// each. watch is asked between members (and blocks of a member read whole);
// when it says stop, the judging ends with kReadStopped as the error.
JudgedArchive JudgeMembers(const std::string& path, const IsDisketteImage& is_diskette, int jobs,
                           const ReadWatch& watch = {});

// The member named of the archive at path, inflated as it is read. A zip's
// member is read from its place in the file (archive_index.h); of other
// archives each thread keeps the one it read last open, so members asked for
// in the archive's order are each reached from the one before. Nothing goes
// to disk, and no member larger than 64 MB is unpacked. watch is asked while
// the member is looked for.
OpenResult<ArchiveMemberSource> OpenArchiveMember(const std::string& path,
                                                  const std::string& member,
                                                  const ReadWatch& watch = {});

// The only member of the archive at path that is a diskette image: every
// member judged by its head (JudgeMembers), then that one unpacked whole, to
// the checksum at its end.
OpenResult<ArchiveMember> ReadOnlyDiskette(const std::string& path,
                                           const IsDisketteImage& is_diskette, int jobs,
                                           const ReadWatch& watch = {});

}  // namespace pc
