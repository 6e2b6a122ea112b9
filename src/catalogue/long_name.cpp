/*
 * Rebuilds a VFAT long name from the directory entries that carry its pieces. Part puts each piece
 * in its place while the numbers count down and the checksum stays the same; Finish then compares
 * that checksum with the short entry's name and converts the units to UTF-8.
 */
#include "catalogue/long_name.h"

#include "base/cp437.h"
#include "base/little_endian.h"

namespace vep::catalogue {

namespace {

constexpr std::uint8_t kLastPart = 0x40;
// Where the 13 UCS-2 characters of a part lie in its entry.
constexpr std::size_t kUnitOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

// UTF-16 units up to the first NUL as UTF-8; a lone surrogate as U+FFFD.
std::string Utf8FromUnits(const char16_t* units, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && units[i] != 0; ++i) {
    char32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the ++i skips its second
      // half.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    text += pc::Utf8Encode(code);
  }
  return text;
}

}  // namespace

std::uint8_t ShortNameChecksum(const std::uint8_t* name) {
  std::uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) {
    // Rotates the sum right by one bit, then adds the byte, modulo 256: a sum of 0x01 turns to
    // 0x80 first.
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
  }
  return sum;
}

void LongNameReader::Part(const RawEntry& entry) {
  const int number = entry[0] & 0x1F;
  const bool last = (entry[0] & kLastPart) != 0;
  // The upper limit also keeps the writes within units_: part 20 ends at index 19 x 13 + 12 = 259
  // of 260.
  if (number == 0 || number > kMaxParts || entry[12] != 0 || pc::Le16(&entry[26]) != 0) {
    Break();
    return;
  }
  // A part marked last starts a new run, whatever was left of an earlier one.
  if (last) {
    expected_ = number;
    parts_ = number;
    checksum_ = entry[13];
  } else if (expected_ != number || checksum_ != entry[13]) {
    Break();
    return;
  }
  const std::size_t at = static_cast<std::size_t>(number - 1) * 13;
  for (std::size_t k = 0; k < 13; ++k) {
    units_[at + k] = static_cast<char16_t>(pc::Le16(&entry[kUnitOffsets[k]]));
  }
  expected_ = number - 1;
}

std::string LongNameReader::Finish(const RawEntry& short_entry) {
  const bool whole = expected_ == 0 && ShortNameChecksum(short_entry.data()) == checksum_;
  expected_ = kNone;
  if (!whole) return "";
  return Utf8FromUnits(units_.data(), static_cast<std::size_t>(parts_) * 13);
}

}  // namespace vep::catalogue
