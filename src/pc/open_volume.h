#pragma once

#include <memory>
#include <string>

#include "pc/volume.h"

namespace pc {

// The volume at path: a directory as a folder volume, an image file or block
// device as a FAT volume. Nothing (an empty drive) when it cannot be read.
std::unique_ptr<Volume> OpenVolume(const std::string& path);

// Whether anything exists at path, readable or not; false for a dangling
// symbolic link.
bool PathExists(const std::string& path);

}  // namespace pc
