#include "run/printer_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes.h"

namespace vep {
namespace {

using test::Bytes;

TEST(PrinterCode, EntriesByteForByte) {
  const std::pair<int, std::string> expected[] = {
      {ResetPrinter, Bytes({27, 64})},        {PaperOutDetectOff, Bytes({27, 56})},
      {LineSpacingEighth, Bytes({27, 48})},   {LineSpacingSixth, Bytes({27, 50})},
      {PageLengthLines, Bytes({27, 67})},     {LineSpacing2, Bytes({27, 51, 2})},
      {CondensedOn, Bytes({15})},             {CondensedOff, Bytes({18})},
      {SuperscriptOn, Bytes({27, 83, 48})},   {SubscriptOn, Bytes({27, 83, 49})},
      {ScriptOff, Bytes({27, 84})},           {DoubleStrikeOn, Bytes({27, 71})},
      {DoubleStrikeOff, Bytes({27, 72})},     {DoubleWidthOn, Bytes({14})},
      {DoubleWidthOff, Bytes({20})},          {SelectColourAlt, Bytes({27, 114})},
      {FormFeed, Bytes({12})},                {LineSpacing12, Bytes({27, 51, 12})},
      {LineSpacing18, Bytes({27, 51, 18})},   {LineSpacing8, Bytes({27, 51, 8})},
      {SkipPerforationOff, Bytes({27, 79})},  {ReverseFeed12, Bytes({27, 106, 12})},
      {SelectColour, Bytes({27, 114})},
  };
  for (const auto& [index, bytes] : expected) {
    EXPECT_EQ(std::string(kPrinterCode[static_cast<std::size_t>(index)]), bytes) << index;
  }
}

TEST(LayoutTables, CapacitiesOfTheExtremeLabels) {
  int largest = 0;
  int smallest = 1000;
  for (int row = 1; row <= 8; ++row) {
    for (int style = 1; style <= 6; ++style) {
      int files = 3 * kFileRowCount[row][style];
      largest = std::max(largest, files);
      if (files > 0) smallest = std::min(smallest, files);
    }
  }
  EXPECT_EQ(largest, 69);
  EXPECT_EQ(3 * kFileRowCount[LayoutRow(1, 3)][5], 69);
  EXPECT_EQ(smallest, 9);
  EXPECT_EQ(kLogoLineCount[LayoutRow(2, 2)][2], 6);
  EXPECT_EQ(kNoteLineCount[LayoutRow(2, 2)][2], 3);
  EXPECT_EQ(kLogoLineCount[LayoutRow(1, 4)][2], 18);
  EXPECT_EQ(kNoteLineCount[LayoutRow(1, 4)][2], 9);
}

}  // namespace
}  // namespace vep
