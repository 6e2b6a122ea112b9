#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace pc {

// The bytes of a host file, at most max_bytes of them; nothing when it cannot
// be read.
std::optional<std::string> ReadHostFile(const std::string& path, std::size_t max_bytes);

}  // namespace pc
