#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "run/tables.h"

namespace vep {

// The Epson ESC/P control sequences of PrinterCode, in its order: each entry's
// name and bytes, stated once for the index, the bytes and the names below.
// clang-format off
#define VEP_PRINTER_CODES(X)                 \
  X(ResetPrinter,       "\x1B@")             \
  X(PaperOutDetectOff,  "\x1B" "8")          \
  X(LineSpacingEighth,  "\x1B" "0")          \
  X(LineSpacingSixth,   "\x1B" "2")          \
  X(PageLengthLines,    "\x1B" "C")          \
  X(LineSpacing2,       "\x1B" "3\x02")      \
  X(CondensedOn,        "\x0F")              \
  X(CondensedOff,       "\x12")              \
  X(SuperscriptOn,      "\x1BS0")            \
  X(SubscriptOn,        "\x1BS1")            \
  X(ScriptOff,          "\x1BT")             \
  X(DoubleStrikeOn,     "\x1BG")             \
  X(DoubleStrikeOff,    "\x1BH")             \
  X(DoubleWidthOn,      "\x0E")              \
  X(DoubleWidthOff,     "\x14")              \
  X(SelectColourAlt,    "\x1Br")             \
  X(FormFeed,           "\x0C")              \
  X(LineSpacing12,      "\x1B" "3\x0C")      \
  X(LineSpacing18,      "\x1B" "3\x12")      \
  X(LineSpacing8,       "\x1B" "3\x08")      \
  X(SkipPerforationOff, "\x1BO")             \
  X(ReverseFeed12,      "\x1Bj\x0C")         \
  X(SelectColour,       "\x1Br")

// The entries of PrinterCode, by their index; 0 is no entry.
enum PrinterCodeIndex : int {
  NoPrinterCode,
#define VEP_CODE_INDEX(name, bytes) name,
  VEP_PRINTER_CODES(VEP_CODE_INDEX)
#undef VEP_CODE_INDEX
};

// The bytes of each entry; element 0 is unused.
inline constexpr std::array kPrinterCode = {
    std::string_view(),
#define VEP_CODE_BYTES(name, bytes) std::string_view(bytes),
    VEP_PRINTER_CODES(VEP_CODE_BYTES)
#undef VEP_CODE_BYTES
};

// The name of each entry, to describe a printer stream; element 0 is unused.
inline constexpr std::array kPrinterCodeName = {
    std::string_view(),
#define VEP_CODE_NAME(name, bytes) std::string_view(#name),
    VEP_PRINTER_CODES(VEP_CODE_NAME)
#undef VEP_CODE_NAME
};
#undef VEP_PRINTER_CODES
// clang-format on

inline constexpr int kPrinterCodes = static_cast<int>(kPrinterCode.size()) - 1;
static_assert(kPrinterCode.size() == std::tuple_size_v<decltype(Tables::PrinterCode)>,
              "start-up's copy holds every entry");

// Layout tables: [layout row 1-8][label style 1-6]; row and column 0 unused.
using LayoutTable = std::array<std::array<int, 7>, 9>;

inline constexpr LayoutTable kLogoLineCount = {{
    {},
    {0, 9, 9, 9, 0, 0, 0},
    {0, 9, 9, 10, 0, 0, 0},
    {0, 9, 18, 9, 0, 0, 0},
    {0, 9, 18, 9, 0, 0, 0},
    {0, 6, 6, 6, 0, 0, 0},
    {0, 6, 6, 6, 0, 0, 0},
    {0, 6, 12, 6, 0, 0, 0},
    {0, 6, 12, 6, 0, 0, 0},
}};

inline constexpr LayoutTable kNoteLineCount = {{
    {},
    {0, 4, 8, 0, 4, 0, 9},
    {0, 3, 5, 0, 4, 0, 9},
    {0, 4, 9, 0, 4, 0, 9},
    {0, 4, 9, 0, 4, 0, 9},
    {0, 3, 5, 0, 3, 0, 8},
    {0, 2, 3, 0, 3, 0, 5},
    {0, 3, 6, 0, 3, 0, 9},
    {0, 3, 6, 0, 4, 0, 9},
}};

inline constexpr LayoutTable kFileRowCount = {{
    {},
    {0, 4, 0, 9, 11, 16, 0},
    {0, 4, 0, 7, 9, 14, 0},
    {0, 13, 0, 17, 19, 23, 0},
    {0, 13, 0, 17, 19, 23, 0},
    {0, 3, 0, 6, 8, 12, 0},
    {0, 3, 0, 5, 6, 10, 0},
    {0, 10, 0, 13, 15, 18, 0},
    {0, 10, 0, 13, 15, 18, 0},
}};

// [printer type 1-2][label size 1-4]
inline constexpr std::array<std::array<int, 5>, 3> kSpacerLineCount = {{
    {},
    {0, 4, 2, 7, 7},
    {0, 3, 2, 4, 5},
}};

constexpr int LayoutRow(int printer_type, int label_size) {
  return 4 * (printer_type - 1) + label_size;
}

// The page length for a label size, in the 1/8 in. lines the set-up selects:
// one label pitch of 2 in. (sizes 1 and 2), 2 7/8 in. or 3 in.
constexpr std::uint8_t PageLengthFor(int label_size) {
  switch (label_size) {
    case 1:
    case 2:
      return 16;
    case 3:
      return 23;
    default:
      return 24;
  }
}

// Start-up's copies of PrinterCode and of the four layout tables.
void LoadPrinterCode(Tables& tables);
void LoadLayoutTables(Tables& tables);

}  // namespace vep
