#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "media/fat_entry.h"

namespace vep::catalogue {

using pc::kEntryBytes;
using RawEntry = std::array<std::uint8_t, kEntryBytes>;

// The checksum of an 11-byte short name that its long-name entries carry.
std::uint8_t ShortNameChecksum(const std::uint8_t* name);

// Gathers the VFAT long-name entries before a short entry, as a directory
// stores them (last part first, numbered down to 1), and gives the long name
// only when every part came in order with the short entry's checksum; an
// orphan, a gap or a damaged part gives nothing.
class LongNameReader {
 public:
  // Takes one long-name entry (attributes 0x0F).
  void Part(const RawEntry& entry);
  // Anything that breaks a run of parts: a deleted or a label entry.
  void Break() { expected_ = kNone; }
  // The long name of this short entry, in UTF-8, or empty; the run ends here.
  std::string Finish(const RawEntry& short_entry);

 private:
  static constexpr int kNone = -1;
  static constexpr int kMaxParts = 20;  // 255 characters, 13 a part
  int expected_ = kNone;                // the number of the part that comes next, 0 when done
  std::uint8_t checksum_ = 0;
  int parts_ = 0;
  std::array<char16_t, kMaxParts * 13> units_{};
};

}  // namespace vep::catalogue
