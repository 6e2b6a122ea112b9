#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vep::app {

// The disks named in a list, one a line (NUL-separated when null, as find
// -print0 writes), in the order read; empty lines are no disks.
std::vector<std::string> ReadDiskList(std::FILE* list, bool null);

// The list in the file at path ("-": standard input); nothing when it cannot
// be read, with why in error.
std::optional<std::vector<std::string>> ReadDiskListFile(const std::string& path, bool null,
                                                         std::string& error);

}  // namespace vep::app
