#pragma once

#include <string>
#include <vector>

namespace vep::test {

// The names of the root of the volume at path, its label last; empty when it
// does not open.
std::vector<std::string> RootNames(const std::string& path);

}  // namespace vep::test
