/*
 * Converts between typed names and the 11-byte stored form, blank-padded with the dot left out.
 * Search patterns take the same form, with "?" as the only wildcard left, so matching is a
 * comparison byte by byte. Addressable joins both directions: it shows a stored name, reads it
 * back and compares.
 */
#include "media/short_name.h"

#include <algorithm>

namespace pc {

namespace {

// Writes one part of a name into its field; "*" fills the rest with "?".
void FillField(std::string_view part, char* field, std::size_t width) {
  // Characters past the width are dropped, and a short part leaves the blanks already in the
  // field.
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
  // Handled before the split at the dot, which would refuse ".." for its two dots and make "." all
  // blanks.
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
  const NameText shown = DisplayText(name);
  const std::string_view text = shown.View();
  if (text.empty() || text.find_first_of("\\/:") != std::string_view::npos) return false;
  const auto again = ToShortName(text);
  // A stored lower-case letter comes back in upper case and fails the comparison; a stored "?"
  // comes back unchanged, so it needs its own test.
  return again && *again == name && !HasWildcards(name);
}

NameText DisplayText(const ShortName& name) {
  // Both parts are copied whole, which costs less than copying only what
  // stays; the size says what does.
  auto trimmed = [&](std::size_t from, std::size_t width) {
    while (width > 0 && name[from + width - 1] == ' ') --width;
    return width;
  };
  const std::size_t base = trimmed(0, 8);
  const std::size_t extension = trimmed(8, 3);
  NameText text;
  std::copy_n(name.data(), 8, text.chars.data());
  text.size = base;
  if (extension > 0) {
    // The dot and extension overwrite the blanks copied after the base: "README" and "TXT" put the
    // dot at index 6 and give size 10. A full base ends at 8 + 1 + 3 = 12, the whole array.
    text.chars[base] = '.';
    std::copy_n(name.data() + 8, 3, text.chars.data() + base + 1);
    text.size = base + 1 + extension;
  }
  return text;
}

std::string DisplayName(const ShortName& name) { return std::string(DisplayText(name).View()); }

}  // namespace pc
