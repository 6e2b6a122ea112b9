/*
 * Builds the directory entries of VFAT long names byte by byte and checks what LongNameReader
 * makes of them. Parts() cuts a UTF-16 name into entries in disk order, and Read() feeds them to a
 * reader and finishes with the short entry they should belong to. A name comes back in UTF-8 only
 * if the run of parts is complete, in order and carries the checksum of that short entry;
 * otherwise the result is empty.
 */
#include "catalogue/long_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vep {
namespace {

using catalogue::RawEntry;

// Eight characters of name and three of extension, as a directory stores them, without the dot.
constexpr char kShort[] = "LONGNA~1TXT";

RawEntry ShortEntry(const char* name = kShort) {
  RawEntry e{};
  std::memcpy(e.data(), name, 11);
  e[11] = 0x20;
  return e;
}

// The long-name entries of units for the short name, as a directory stores
// them: the last part first.
std::vector<RawEntry> Parts(const std::u16string& units, const char* name = kShort) {
  // Where the low byte of each of the 13 units lies in an entry. The gaps hold other fields, among
  // them the attribute at 11 and the checksum at 13.
  static constexpr std::size_t kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  // Rounds up: 13 units need (13 + 12) / 13 = 1 entry, 14 units need 2.
  const std::size_t count = (units.size() + 12) / 13;
  const std::uint8_t checksum = catalogue::ShortNameChecksum(ShortEntry(name).data());
  std::vector<RawEntry> parts;
  for (std::size_t n = count; n >= 1; --n) {
    RawEntry e{};
    // The entry stored first holds the end of the name and is marked with 0x40, so three parts are
    // numbered 0x43, 0x02, 0x01.
    e[0] = static_cast<std::uint8_t>(n | (n == count ? 0x40 : 0));
    e[11] = 0x0F;
    e[13] = checksum;
    for (std::size_t k = 0; k < 13; ++k) {
      const std::size_t i = (n - 1) * 13 + k;
      // One zero unit ends the name and 0xFFFF fills the rest of the entry. A name that fills its
      // last entry exactly has neither.
      const char16_t unit = i < units.size() ? units[i] : i == units.size() ? 0 : 0xFFFF;
      e[kOffsets[k]] = static_cast<std::uint8_t>(unit);
      e[kOffsets[k] + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    parts.push_back(e);
  }
  return parts;
}

std::string Read(const std::vector<RawEntry>& parts, const RawEntry& short_entry) {
  catalogue::LongNameReader reader;
  for (const RawEntry& part : parts) {
    // 0xE5 in the first byte marks a deleted entry, which interrupts a run of parts.
    if (part[0] == 0xE5) {
      reader.Break();
    } else {
      reader.Part(part);
    }
  }
  return reader.Finish(short_entry);
}

TEST(LongNameReader, ReadsANameOfSeveralPartsInUtf8) {
  EXPECT_EQ(Read(Parts(u"A long name.txt"), ShortEntry()), "A long name.txt");
  // Exactly one full entry, so the reader has to end the name without a zero unit.
  EXPECT_EQ(Read(Parts(u"Exactly 13 ch"), ShortEntry()), "Exactly 13 ch");
  // The last character before the dot is a surrogate pair, two units that must join into one
  // four-byte UTF-8 sequence.
  EXPECT_EQ(Read(Parts(u"Caf\u00e9 \U0001F600.doc"), ShortEntry()), "Caf\u00e9 \U0001F600.doc");
  EXPECT_EQ(Read(Parts(u"lone \xD800 half"), ShortEntry()), "lone \uFFFD half");
}

TEST(LongNameReader, GivesNothingForAnOrphanOrDamagedName) {
  // The text has 29 units, which gives three parts. Index 0 is the entry stored first, with the
  // end of the name, and index 2 is part number 1.
  const std::vector<RawEntry> whole = Parts(u"Twenty-seven characters in it");
  ASSERT_EQ(whole.size(), 3u);
  auto without = [&](std::size_t k) {
    std::vector<RawEntry> parts = whole;
    parts.erase(parts.begin() + static_cast<long>(k));
    return parts;
  };
  // Byte 0 of a part is its number and byte 13 its checksum; the cases below spoil one of them and
  // leave the rest intact.
  auto changed = [&](std::size_t k, std::size_t at, std::uint8_t value) {
    std::vector<RawEntry> parts = whole;
    parts[k][at] = value;
    return parts;
  };
  const std::vector<RawEntry> swapped = {whole[0], whole[2], whole[1]};
  std::vector<RawEntry> deleted_between = whole;
  deleted_between.insert(deleted_between.begin() + 1, RawEntry{0xE5});
  const struct {
    const char* what;
    std::vector<RawEntry> parts;
    RawEntry short_entry;
  } cases[] = {
      {"another short entry", whole, ShortEntry("OTHER   TXT")},
      {"the first part missing", without(0), ShortEntry()},
      {"a middle part missing", without(1), ShortEntry()},
      {"the last part missing", without(2), ShortEntry()},
      {"parts out of order", swapped, ShortEntry()},
      {"a deleted entry between", deleted_between, ShortEntry()},
      {"a part's checksum changed", changed(1, 13, whole[1][13] ^ 1), ShortEntry()},
      {"a part numbered 0", changed(2, 0, 0), ShortEntry()},
      {"no parts at all", {}, ShortEntry()},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.parts, c.short_entry), "") << c.what;
}

TEST(LongNameReader, ARunEndsAtItsShortEntry) {
  catalogue::LongNameReader reader;
  for (const RawEntry& part : Parts(u"first.txt")) reader.Part(part);
  EXPECT_EQ(reader.Finish(ShortEntry()), "first.txt");
  // The same short entry would match the checksum again, so the empty result shows that Finish()
  // forgets the parts it has used.
  EXPECT_EQ(reader.Finish(ShortEntry()), "") << "the next short entry has no long name";
}

}  // namespace
}  // namespace vep
