#pragma once

#include <string>

#include "pc/image_source.h"
#include "pc/open_result.h"

namespace pc {

// The bytes of the diskette image in the file or block device at path. Which
// source reads them is chosen here, from the first bytes, then the name.
OpenResult<ImageSource> OpenImage(const std::string& path);

}  // namespace pc
