#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "media/volume.h"

namespace pc {

// A letter a to z in upper case, every other byte as it is: DOS names know no
// other case, and a CP437 byte above 127 stays itself whatever the locale.
constexpr char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The stored form of a name or search pattern, as DOS makes it: upper case,
// base cut to 8 and extension to 3 characters, "*" filling the rest of its
// part with "?". "." and ".." stay as they are. Nothing for a name with more
// than one dot.
std::optional<ShortName> ToShortName(std::string_view text);

// DOS wildcard matching: "?" in the pattern matches any character, blanks
// included, so "*.*" matches every name and "*" only names without extension.
bool NameMatches(const ShortName& pattern, const ShortName& name);

bool HasWildcards(const ShortName& name);

// Whether a DOS path can name this stored name: it reads back as itself and
// holds no blank name, wildcard, path separator or drive colon.
bool Addressable(const ShortName& name);

// A name as DOS reports it, held without an allocation: at most 12 characters.
struct NameText {
  std::array<char, 12> chars{};
  std::size_t size = 0;
  std::string_view View() const { return {chars.data(), size}; }
};

// The name as DOS reports it: "README.TXT", "NOEXT", "..".
NameText DisplayText(const ShortName& name);
std::string DisplayName(const ShortName& name);

}  // namespace pc
