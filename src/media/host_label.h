#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "media/volume.h"

namespace pc {

inline constexpr const char* kByLabelDir = "/dev/disk/by-label";

// The label of the file system mounted at folder, as udev lists it under
// by_label_dir; nothing when folder is not the root of a mount or its device
// has no label there.
std::optional<ShortName> HostVolumeLabel(const std::string& folder,
                                         const std::string& by_label_dir = kByLabelDir);

// A by-label link name with udev's \xNN escapes decoded.
std::string DecodeUdevName(std::string_view name);

// The 11 characters DOS would store for a UTF-8 label: code page 437,
// upper case, cut and blank-padded to 11.
ShortName DosLabel(std::string_view utf8);

}  // namespace pc
