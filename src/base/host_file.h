#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace pc {

// The bytes of a host file, at most max_bytes of them; nothing when it cannot
// be read.
std::optional<std::string> ReadHostFile(const std::string& path, std::size_t max_bytes);

// Writes the size bytes to fd, again where a signal cut a write short: the
// bytes written, fewer only where a write failed (errno says why).
std::size_t WriteAll(int fd, const void* bytes, std::size_t size);

// Why the file at path can neither be written where it is nor made anew,
// named as what (the printer file, the catalogue) in the reason: "the
// catalogue 'all.csv' cannot be written: permission denied"; empty when it
// can. Checked at start, so that nothing runs for a file that cannot take it.
std::string UnwritableFile(const std::string& what, const std::string& path);

}  // namespace pc
