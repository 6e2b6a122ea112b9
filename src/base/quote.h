#pragma once

#include <string>
#include <string_view>

namespace pc {

// A host file name or a user's word as a message may show it, the way GNU ls
// quotes names: control characters and bytes that are no UTF-8 become $'\033'
// escapes, so a hostile name cannot retitle or clear the terminal.

// Unchanged when the text needs no quoting: disk.img, but 'my disk.img'.
std::string QuoteName(std::string_view text);

// Always between quotes, as a message quotes a value: 'x', 'disk'$'\a'.
std::string Quote(std::string_view text);

}  // namespace pc
