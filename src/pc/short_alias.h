#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/volume.h"

namespace pc {

// The stored form of a host name that is already a valid 8.3 name, ignoring
// case; nothing otherwise.
std::optional<ShortName> ValidShortName(std::string_view host_name);

// The short names of one directory's host names, in the same order, unique
// in the directory: valid 8.3 names upper-cased, the rest given "~N" aliases
// the way Windows makes them ("Long File Name.txt" -> LONGFI~1.TXT).
std::vector<ShortName> MakeShortNames(const std::vector<std::string_view>& host_names);

}  // namespace pc
