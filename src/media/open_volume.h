#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/file_stamp.h"
#include "base/open_result.h"
#include "base/read_watch.h"
#include "images/open_image.h"
#include "media/volume.h"

namespace pc {

// The volume at path: a directory as a folder volume, an image file or block
// device (or a disk-image file, a compressed image, an archive's image) as a
// FAT volume. Without one (an empty drive), the reason says why. watch is
// asked between the steps of a long read (OpenImage).
OpenResult<Volume> OpenVolume(const std::string& path, const ReadWatch& watch = {});

// The stamp of the image file at path; nothing for a folder, a device (which
// are read afresh at every mount) or a missing path.
std::optional<FileStamp> StampOf(const std::string& path);

// Whether anything exists at path, readable or not; false for a dangling
// symbolic link.
bool PathExists(const std::string& path);

// The disks at path (DisketteNames), with one look at the path; nothing when
// nothing exists there (PathExists). Anything but a regular file is one disk,
// not looked into.
std::optional<DisksAt> DisksAtPath(const std::string& path, int jobs);

}  // namespace pc
