/*
 * Looks up how many bytes follow an ESC command letter and what kind of data comes after them. The
 * letter groups are spread at compile time into a table with an entry for each byte value, so a
 * lookup is a single index.
 */
#include "escp/escp_commands.h"

#include <array>
#include <string_view>

namespace vep::escp {

namespace {

struct Entry {
  // Tells an unlisted byte from a command without parameters: both hold 0 and kNone, but only the
  // command, such as ESC @, sets this.
  bool known = false;
  EscCommand command;
};

struct Group {
  std::string_view letters;
  EscCommand command;
};

// The commands FX and LQ printers share (and those only one of them has), by
// what they take after the letter.
constexpr Group kGroups[] = {
    {"@012456789<=>#EFGHMOPTg\x0E\x0F", {0, Tail::kNone}},
    {"!-3AJNQRSUWjklmprtxawqI/s+%i\x19", {1, Tail::kNone}},
    {"$\\?ef", {2, Tail::kNone}},
    {":", {3, Tail::kNone}},
    {"C", {1, Tail::kPageLength}},
    {"KLYZ", {2, Tail::kBitImage}},
    {"*", {3, Tail::kStarImage}},
    {"^", {3, Tail::kNinePinImage}},
    {"BD", {0, Tail::kNulList}},
    {"b", {1, Tail::kNulList}},
    {"(", {3, Tail::kExtended}},
    {"&", {3, Tail::kUserChars}},
};

constexpr std::array<Entry, 256> MakeTable() {
  std::array<Entry, 256> table{};
  for (const Group& group : kGroups) {
    for (char letter : group.letters) {
      table[static_cast<std::uint8_t>(letter)] = {true, group.command};
    }
  }
  return table;
}

constexpr std::array<Entry, 256> kTable = MakeTable();

}  // namespace

std::optional<EscCommand> FindEscCommand(std::uint8_t letter) {
  const Entry& entry = kTable[letter];
  if (!entry.known) return std::nullopt;
  return entry.command;
}

}  // namespace vep::escp
