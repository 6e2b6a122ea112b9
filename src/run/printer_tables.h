#pragma once

#include <array>
#include <string_view>

#include "run/tables.h"

namespace vep {

// The entries of PrinterCode, by their index.
enum PrinterCodeIndex : int {
  ResetPrinter = 1,
  PaperOutDetectOff,
  LineSpacingEighth,
  LineSpacingSixth,
  PageLengthLines,
  LineSpacing2,
  CondensedOn,
  CondensedOff,
  SuperscriptOn,
  SubscriptOn,
  ScriptOff,
  DoubleStrikeOn,
  DoubleStrikeOff,
  DoubleWidthOn,
  DoubleWidthOff,
  SelectColourAlt,
  FormFeed,
  LineSpacing12,
  LineSpacing18,
  LineSpacing8,
  SkipPerforationOff,
  ReverseFeed12,
  SelectColour,
};

inline constexpr int kPrinterCodes = 23;

// The 23 Epson ESC/P control sequences; element 0 is unused.
inline constexpr std::array<std::string_view, kPrinterCodes + 1> kPrinterCode = {
    "",
    std::string_view("\x1B@", 2),      // ResetPrinter
    std::string_view("\x1B" "8", 2),   // PaperOutDetectOff
    std::string_view("\x1B" "0", 2),   // LineSpacingEighth
    std::string_view("\x1B" "2", 2),   // LineSpacingSixth
    std::string_view("\x1B" "C", 2),   // PageLengthLines
    std::string_view("\x1B" "3\x02", 3),  // LineSpacing2
    std::string_view("\x0F", 1),       // CondensedOn
    std::string_view("\x12", 1),       // CondensedOff
    std::string_view("\x1BS0", 3),     // SuperscriptOn
    std::string_view("\x1BS1", 3),     // SubscriptOn
    std::string_view("\x1BT", 2),      // ScriptOff
    std::string_view("\x1BG", 2),      // DoubleStrikeOn
    std::string_view("\x1BH", 2),      // DoubleStrikeOff
    std::string_view("\x0E", 1),       // DoubleWidthOn
    std::string_view("\x14", 1),       // DoubleWidthOff
    std::string_view("\x1Br", 2),      // SelectColourAlt
    std::string_view("\x0C", 1),       // FormFeed
    std::string_view("\x1B" "3\x0C", 3),  // LineSpacing12
    std::string_view("\x1B" "3\x12", 3),  // LineSpacing18
    std::string_view("\x1B" "3\x08", 3),  // LineSpacing8
    std::string_view("\x1BO", 2),      // SkipPerforationOff
    std::string_view("\x1Bj\x0C", 3),  // ReverseFeed12
    std::string_view("\x1Br", 2),      // SelectColour
};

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

// Start-up's copies of PrinterCode and of the four layout tables.
void LoadPrinterCode(Tables& tables);
void LoadLayoutTables(Tables& tables);

}  // namespace vep
