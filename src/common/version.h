#pragma once

#include <string>

namespace vep::common {

// What --version shows: the program and its version, the copyright and the licence.
std::string VersionText(const std::string& program);

}  // namespace vep::common
