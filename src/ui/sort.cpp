#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "ui/toolkit.h"

namespace vep::ui {

namespace {

static_assert(kFileEntryWidth % 8 == 0);

// Eight bytes from at as one number that orders as they do, byte by byte as
// unsigned values.
std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Byte by byte as unsigned values: the order wanted, upper case before lower
// case (std::array's own < would take char as signed). Eight bytes at a time.
bool Before(const FileEntry& a, const FileEntry& b) {
  for (std::size_t at = 0; at < kFileEntryWidth; at += 8) {
    const std::uint64_t x = Word(a.data() + at);
    const std::uint64_t y = Word(b.data() + at);
    if (x != y) return x < y;
  }
  return false;
}

}  // namespace

// Equal entries are alike, so which of them comes first shows nowhere.
void Sort(std::span<FileEntry> elements, int first, int count) {
  if (count <= 0) return;
  const std::span<FileEntry> range =
      elements.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count) + 1);
  std::sort(range.begin(), range.end(), Before);
}

}  // namespace vep::ui
