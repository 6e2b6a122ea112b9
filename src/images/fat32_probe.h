#pragma once

#include "images/image_source.h"

namespace pc {

// Whether the image begins with the boot sector of a FAT32 volume (a hard
// disk's or a memory card's file system, never a diskette's), so that it is
// refused by name rather than as no FAT at all.
bool IsFat32Volume(const ImageSource& image);

// Why such an image is refused.
inline constexpr const char* kFat32Reason = "FAT32 volume, not a diskette";

}  // namespace pc
