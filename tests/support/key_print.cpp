/*
 * Turns a key into readable text for test failure messages. PrintTo picks between two printers by
 * whether the key is extended, and each looks in its name table before falling back to a general
 * form.
 */
#include "support/key_print.h"

#include <array>
#include <string_view>

namespace pc {

namespace {

struct KeyName {
  std::uint8_t code;
  std::string_view name;
};

constexpr std::array<KeyName, 4> kCharNames = {{
    {chr::kBackspace, "Backspace"},
    {chr::kTab, "Tab"},
    {chr::kEnter, "Enter"},
    {chr::kEsc, "Esc"},
}};

constexpr std::array<KeyName, 17> kScanNames = {{
    {scan::kShiftTab, "Shift-Tab"},
    {scan::kAltR, "Alt-R"},
    {scan::kAltC, "Alt-C"},
    {scan::kHome, "Home"},
    {scan::kUp, "Up"},
    {scan::kPgUp, "PgUp"},
    {scan::kLeft, "Left"},
    {scan::kRight, "Right"},
    {scan::kEnd, "End"},
    {scan::kDown, "Down"},
    {scan::kPgDn, "PgDn"},
    {scan::kIns, "Ins"},
    {scan::kDel, "Del"},
    {scan::kCtrlLeft, "Ctrl-Left"},
    {scan::kCtrlRight, "Ctrl-Right"},
    {scan::kCtrlEnd, "Ctrl-End"},
    {0, "no key"},
}};

// An empty view means the code has no name; callers test for that.
template <std::size_t N>
std::string_view NameOf(const std::array<KeyName, N>& names, std::uint8_t code) {
  for (const KeyName& entry : names) {
    if (entry.code == code) return entry.name;
  }
  return {};
}

void PrintChar(std::uint8_t ch, std::ostream& os) {
  // Names come first, as codes such as Enter would otherwise print as Ctrl and a letter.
  if (std::string_view name = NameOf(kCharNames, ch); !name.empty()) {
    os << name;
  } else if (ch < 32) {
    // Code 3 gives 'A' + 2, so Ctrl-C; code 0 gives Ctrl-@.
    os << "Ctrl-" << static_cast<char>('A' + ch - 1);
  } else if (ch < 127) {
    os << '\'' << static_cast<char>(ch) << '\'';
  } else {
    os << "char " << static_cast<int>(ch);
  }
}

void PrintExtended(std::uint8_t scan_code, std::ostream& os) {
  if (scan_code >= scan::kF1 && scan_code <= scan::kF10) {
    os << 'F' << scan_code - scan::kF1 + 1;
  } else if (std::string_view name = NameOf(kScanNames, scan_code); !name.empty()) {
    os << name;
  } else {
    os << "extended key";
  }
  // The cast matters: a std::uint8_t would be streamed as a character.
  os << " (0;" << static_cast<int>(scan_code) << ')';
}

}  // namespace

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Key.
void PrintTo(Key key, std::ostream* os) {
  if (key.IsExtended()) {
    PrintExtended(key.scan, *os);
  } else {
    PrintChar(key.ch, *os);
    if (key.scan != 0) *os << " (scan " << static_cast<int>(key.scan) << ')';
  }
}

}  // namespace pc
