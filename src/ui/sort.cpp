#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/toolkit.h"

namespace vep::ui {

namespace {

// The first eight bytes as one number that orders as the texts do: unsigned
// bytes, the missing ones of a shorter text as 0, so equal numbers leave the
// order to the rest of the texts.
std::uint64_t Prefix(const std::string& text) {
  std::uint64_t key = 0;
  if (text.size() >= 8) {
    for (std::size_t i = 0; i < 8; ++i) key = key << 8 | static_cast<std::uint8_t>(text[i]);
    return key;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0u);
  }
  return key;
}

}  // namespace

// std::string compares its bytes as unsigned values, a prefix first: the order
// wanted, upper case before lower case. The texts are sorted by their first
// eight bytes as numbers, so nearly every comparison is one of integers.
void Sort(std::span<std::string> elements, int first, int count) {
  if (count <= 0) return;
  const std::span<std::string> range =
      elements.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count) + 1);
  struct Keyed {
    std::uint64_t prefix;
    std::string* text;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(range.size());
  for (std::string& text : range) keyed.push_back({Prefix(text), &text});
  auto before = [](const Keyed& a, const Keyed& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : *a.text < *b.text;
  };
  // A directory is often written in order: then one look at each pair is all.
  if (std::is_sorted(keyed.begin(), keyed.end(), before)) return;
  std::sort(keyed.begin(), keyed.end(), before);
  // Each text moves to its place along the cycle it is on, through one spare
  // string, rather than through a sorted copy of them all.
  for (std::size_t start = 0; start < keyed.size(); ++start) {
    if (keyed[start].text == nullptr) continue;
    std::string spare = std::move(range[start]);
    std::size_t at = start;
    for (;;) {
      std::string* const from = std::exchange(keyed[at].text, nullptr);
      const auto next = static_cast<std::size_t>(from - range.data());
      if (next == start) break;
      range[at] = std::move(*from);
      at = next;
    }
    range[at] = std::move(spare);
  }
}

}  // namespace vep::ui
