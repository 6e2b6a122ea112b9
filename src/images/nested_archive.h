#pragma once

#include <string>

#include "base/open_result.h"
#include "base/read_watch.h"

namespace pc {

// An archive that is a member of another (outer.zip#inner.zip), unpacked
// into a file in memory, so that every archive routine reads it by a path
// of its own as it reads an archive on disk.
struct NestedArchive {
  std::string path;  // the file in memory, for this thread only
};

// The member of the archive at outer, unpacked whole (at most 64 MB). One a
// thread: kept until the thread asks for another, the outer file's stamp has
// changed or the thread ends.
OpenResult<NestedArchive> OpenNestedArchive(const std::string& outer, const std::string& member,
                                            const ReadWatch& watch = {});

}  // namespace pc
