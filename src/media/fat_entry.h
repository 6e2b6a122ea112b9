#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// A FAT directory entry as it lies on the disk.
inline constexpr std::size_t kEntryBytes = 32;
// Attribute bits of a long-name part (read-only, hidden, system, volume),
// under this mask.
inline constexpr std::uint8_t kLongNameMask = 0x3F;
inline constexpr std::uint8_t kLongName = 0x0F;
// The first byte of a deleted entry, and the byte that stands for 0xE5 as a
// name's real first character.
inline constexpr std::uint8_t kDeleted = 0xE5;
inline constexpr std::uint8_t kDeletedStandIn = 0x05;
// DOS numbers the entries of a directory with 16 bits; no directory is longer.
inline constexpr std::size_t kMaxDirectoryEntries = 65536;

}  // namespace pc
