/*
 * Converts between the text of a DOS name and its stored form: eight characters for the base and
 * three for the extension, upper-cased, padded with spaces and without the dot. A pattern is
 * stored the same way with "?" where any character fits, so matching compares position by
 * position. Characters beyond a field's width are dropped.
 */
#include "pc/short_name.h"

#include <algorithm>

namespace pc {

namespace {

// Writes one part of a name into its field; "*" fills the rest with "?".
void FillField(std::string_view part, char* field, std::size_t width) {
  for (std::size_t i = 0; i < width && i < part.size(); ++i) {
    if (part[i] == '*') {
      std::fill(field + i, field + width, '?');
      return;
    }
    field[i] = Upper(part[i]);
  }
}

}  // namespace

std::optional<ShortName> ToShortName(std::string_view text) {
  ShortName name;
  name.fill(' ');
  // Split at the dot, "." would come out all blank and ".." would be refused for its second dot.
  if (text == "." || text == "..") {
    std::copy(text.begin(), text.end(), name.begin());
    return name;
  }
  const std::size_t dot = text.find('.');
  if (dot != std::string_view::npos && text.find('.', dot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  FillField(text.substr(0, dot), name.data(), 8);
  if (dot != std::string_view::npos) FillField(text.substr(dot + 1), name.data() + 8, 3);
  return name;
}

bool NameMatches(const ShortName& pattern, const ShortName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool HasWildcards(const ShortName& name) {
  return std::find(name.begin(), name.end(), '?') != name.end();
}

bool Addressable(const ShortName& name) {
  const std::string text = DisplayName(name);
  if (text.empty() || text.find_first_of("\\/:") != std::string::npos) return false;
  // The text must lead back to the same name: a stored base "A.B" reads back as base "A",
  // extension "B", and so fails.
  const auto again = ToShortName(text);
  return again && *again == name && !HasWildcards(name);
}

std::string DisplayName(const ShortName& name) {
  auto trimmed = [](const char* begin, const char* end) {
    while (end > begin && end[-1] == ' ') --end;
    return std::string(begin, end);
  };
  std::string text = trimmed(name.data(), name.data() + 8);
  std::string ext = trimmed(name.data() + 8, name.data() + 11);
  if (!ext.empty()) text += "." + ext;
  return text;
}

}  // namespace pc
