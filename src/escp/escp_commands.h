#pragma once

#include <cstdint>
#include <optional>

namespace vep::escp {

// What follows the fixed parameters of an ESC command.
enum class Tail : std::uint8_t {
  kNone,
  kPageLength,    // ESC C 0 takes one more byte, the length in inches
  kBitImage,      // ESC K/L/Y/Z nL nH: nL + 256 nH data bytes
  kStarImage,     // ESC * m nL nH: columns of 1, 3 or 6 bytes by the mode m
  kNinePinImage,  // ESC ^ m nL nH: two bytes a column
  kNulList,       // ESC B, D, b: bytes up to a NUL
  kExtended,      // ESC ( c nL nH: nL + 256 nH data bytes
  kUserChars,     // ESC & 0 n m: the definitions of characters n to m
};

struct EscCommand {
  int params = 0;  // bytes after the command letter
  Tail tail = Tail::kNone;
};

// The command that starts with ESC and this byte; nothing for a byte that is
// no command of FX or LQ printers, which the printer skips alone.
std::optional<EscCommand> FindEscCommand(std::uint8_t letter);

}  // namespace vep::escp
