#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/file_stamp.h"
#include "base/open_result.h"
#include "base/read_watch.h"
#include "images/archive_reader.h"

namespace pc {

// The file members of a zip read straight from its file, each with the place
// of its local header, so that a member is read by opening the zip there
// (ArchiveReader::OpenAt) instead of walking to it from the start: the
// batch's threads then each reach their own members at once, and judge
// members side by side. libarchive reads a zip from its central directory;
// opened at a member it reads the local header, which names the member and
// its size again: the index is made only where both readings agree member for
// member, so a member read at its place is the member read by walking.
struct ArchiveIndex {
  struct Member {
    std::string name;
    std::optional<std::uint64_t> size;
    std::uint64_t place = 0;
  };
  FileStamp stamp;
  std::vector<Member> members;                         // in the archive's order
  std::unordered_map<std::string, std::size_t> first;  // member of each name

  // The first member named name.
  std::optional<std::size_t> Find(const std::string& name) const;
};

// The index of the archive at path, made once while the file is unchanged and
// shared by all threads; nothing for any other archive, or a zip whose
// readings disagree. watch is asked after each header read while the index
// is made; when it says stop, nothing is given and stopped is set, and the
// index is made afresh next time.
std::shared_ptr<const ArchiveIndex> IndexOf(const std::string& path, const ReadWatch& watch = {},
                                            bool* stopped = nullptr);

// A reader standing at member i, none of it read; nothing when the file is
// no longer the one indexed, or does not hold the member at its place.
OpenResult<ArchiveReader> OpenIndexed(const std::string& path, const ArchiveIndex& index,
                                      std::size_t i, ArchiveReading reading);

}  // namespace pc
