#include "images/diskette_like.h"

#include <algorithm>
#include <array>

namespace pc {

namespace {

using namespace std::string_view_literals;

// Raw images, and the formats libdsk reads.
constexpr std::array kExtensions = {".img"sv, ".ima"sv, ".vfd"sv, ".flp"sv, ".dsk"sv,
                                    ".imd"sv, ".td0"sv, ".cqm"sv, ".cfi"sv, ".ldbs"sv,
                                    ".xdf"sv, ".360"sv, ".720"sv, ".144"sv};

// 160, 180, 320, 360 and 720 KB, 1.2 MB, 1.44 MB, 1.68 and 1.72 MB (DMF), 2.88 MB.
constexpr std::array<std::uint64_t, 10> kDisketteBytes = {
    163840, 184320, 327680, 368640, 737280, 1228800, 1474560, 1720320, 1763328, 2949120};

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), name.end() - static_cast<long>(ending.size()),
                    [](char want, char got) {
                      return want == (got >= 'A' && got <= 'Z' ? static_cast<char>(got + 32) : got);
                    });
}

}  // namespace

bool LikeDiskette(std::string_view name, std::optional<std::uint64_t> size) {
  const auto sized = [&](std::uint64_t bytes) { return size == bytes; };
  if (std::any_of(kDisketteBytes.begin(), kDisketteBytes.end(), sized)) return true;
  return std::any_of(kExtensions.begin(), kExtensions.end(),
                     [&](std::string_view ending) { return EndsWithNoCase(name, ending); });
}

}  // namespace pc
