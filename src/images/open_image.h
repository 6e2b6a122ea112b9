#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "images/image_source.h"
#include "base/open_result.h"

namespace pc {

// The bytes of the diskette image at path: a raw image file or block device,
// read in place; a disk-image format of libdsk (ImageDisk, Teledisk, ...) or
// an archive or compressed file, unpacked into memory. Which source reads
// them is chosen here, from the first bytes, then the name. ARCHIVE#MEMBER
// names one image of an archive that holds several.
OpenResult<ImageSource> OpenImage(const std::string& path);

// ARCHIVE#MEMBER as archive and member, when path names no file itself but
// the part before a '#' does.
std::optional<std::pair<std::string, std::string>> SplitMember(const std::string& path);

// The diskettes at path, one by one: each diskette image of an archive that
// holds several, as ARCHIVE#MEMBER in the archive's order; otherwise path.
// The members are judged on up to jobs threads.
std::vector<std::string> DisketteNames(const std::string& path, int jobs);

}  // namespace pc
