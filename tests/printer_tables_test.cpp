/*
 * Checks the constant printer and layout tables against expected values. The control codes are
 * compared with those of the test support, and the page lengths with the label pitch. The layout
 * counts are checked at their extremes, through LayoutRow where a given label is meant.
 */
#include "run/printer_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "support/printer_codes.h"

namespace vep {
namespace {

TEST(PrinterCode, EntriesByteForByte) {
  // Codes are numbered from 1, so the last index is kPrinterCodes itself.
  for (int index = 1; index <= kPrinterCodes; ++index) {
    const auto code = static_cast<PrinterCodeIndex>(index);
    EXPECT_EQ(std::string(kPrinterCode[static_cast<std::size_t>(index)]), test::Code(code))
        << kPrinterCodeName[static_cast<std::size_t>(index)];
  }
}

// One label pitch in 1/8 in. lines: 2 in., 2 in., 2 7/8 in., 3 in.
TEST(PageLength, OneLabelPitchForEachSize) {
  EXPECT_EQ(PageLengthFor(1), 16);
  EXPECT_EQ(PageLengthFor(2), 16);
  EXPECT_EQ(PageLengthFor(3), 23);
  EXPECT_EQ(PageLengthFor(4), 24);
}

TEST(LayoutTables, CapacitiesOfTheExtremeLabels) {
  int largest = 0;
  int smallest = 1000;
  for (int row = 1; row <= 8; ++row) {
    for (int style = 1; style <= 6; ++style) {
      // A file row holds three names: 23 rows give the 69 files below, 3 rows the 9.
      int files = 3 * kFileRowCount[row][style];
      largest = std::max(largest, files);
      // Combinations without file rows count 0 and are left out, or the smallest would be 0.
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
