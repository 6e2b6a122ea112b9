#pragma once

#include <string>

namespace vep::app {

// A disk's path as the messages about it show it, quoted for the shell where
// it needs to be.
std::string DiskName(const std::string& path);

// Why the program cannot read the disk at path ("cannot open: permission
// denied", "not a FAT diskette"); empty when it can.
std::string WhyUnreadable(const std::string& path);

}  // namespace vep::app
