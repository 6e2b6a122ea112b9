/*
 * Represents a keystroke as a two-byte value that is compared whole, with named constants for
 * characters and scan codes. A zero ch is what marks a key as extended, so scan has meaning only
 * then, and the tests on Key check ch before trusting scan.
 */
#pragma once

#include <cstdint>

namespace pc {

// A key as the BIOS delivers it: one character, or character 0 followed by a
// scan code for an extended key.
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;

  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t s) { return Key{0, s}; }
  constexpr bool IsExtended() const { return ch == 0; }
  // Character 0 never matches, even for c = 0, because it marks an extended key; use IsScan for
  // those.
  constexpr bool Is(std::uint8_t c) const { return ch == c && ch != 0; }
  constexpr bool IsScan(std::uint8_t s) const { return ch == 0 && scan == s; }
  friend constexpr bool operator==(Key, Key) = default;
};

namespace chr {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
}  // namespace chr

namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltR = 19;
inline constexpr std::uint8_t kAltC = 46;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;

// Works by offset because the codes are consecutive: F(10) is 59 + 10 - 1 = 68. n must be 1 to 10,
// as nothing checks it and F(13) would equal kHome, 71.
constexpr std::uint8_t F(int n) { return static_cast<std::uint8_t>(kF1 + n - 1); }
}  // namespace scan

}  // namespace pc
