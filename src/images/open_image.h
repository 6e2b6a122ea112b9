#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/open_result.h"
#include "base/read_watch.h"
#include "images/image_source.h"

namespace pc {

// The bytes of the diskette image at path: a raw image file or block device,
// read in place; a disk-image format of libdsk (ImageDisk, Teledisk, ...) or
// an archive or compressed file, unpacked into memory. Which source reads
// them is chosen here, from the first bytes, then the name. ARCHIVE#MEMBER
// names one image of an archive that holds several. The members of an
// archive are judged by their heads, and only the one read is unpacked;
// watch is asked between the steps of a long read.
OpenResult<ImageSource> OpenImage(const std::string& path, const ReadWatch& watch = {});

// ARCHIVE#MEMBER as archive and member, when path names no file itself but
// the part before a '#' does.
std::optional<std::pair<std::string, std::string>> SplitMember(const std::string& path);

// The disks that a path stands for.
struct DisksAt {
  std::vector<std::string> names;
  // Members of the archive at the path that are neither diskette images nor
  // named or sized like one (a README, a picture), left out.
  int passed_over = 0;
};

// The disks at path, a regular file (a device or FIFO is not looked into),
// one by one: where an archive holds several members that
// are diskette images or are named or sized like one (diskette_like.h), each
// of them as ARCHIVE#MEMBER in the archive's order, so that one that cannot
// be read is reported as a disk; otherwise path. The members are judged on up
// to jobs threads.
DisksAt DisketteNames(const std::string& path, int jobs);

}  // namespace pc
