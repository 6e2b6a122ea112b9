#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/image_source.h"
#include "pc/open_result.h"

namespace pc {

// The sectors of a disk-image file that libdsk reads (ImageDisk, Teledisk,
// CopyQM, CFI, APRIDISK, LDBS, CPCEMU DSK) of a PC disk, laid out as a raw
// image and read as they are asked for. file is the image file's bytes, type
// libdsk's name of its driver, format its name for messages ("IMD"). libdsk
// sees only a copy in memory, so it can never change the file.
OpenResult<ImageSource> OpenDskImage(const std::vector<std::uint8_t>& file, const char* type,
                                     const std::string& format);

}  // namespace pc
