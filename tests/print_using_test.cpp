#include "text/print_using.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vep::text {
namespace {

struct Case {
  std::string picture;
  std::vector<double> values;
  std::string expected;
};

TEST(PrintUsing, FillsFieldsAsBasicDoes) {
  const Case cases[] = {
      {"#,### File(s) Found", {5}, "    5 File(s) Found"},
      {"### Directories Found", {12}, " 12 Directories Found"},
      {" ##,###,### Disk Bytes Free ", {730112}, "    730,112 Disk Bytes Free "},
      {"     Files ### Bytes:#,###,### Total",
       {37, 1457664},
       "     Files  37 Bytes:1,457,664 Total"},
      {" Dirs  ###       #,###,### Free", {2, 102400}, " Dirs    2         102,400 Free"},
      // Rounded to the nearest whole number, halves away from zero.
      {"###", {2.5}, "  3"},
      {"###", {2.49}, "  2"},
      {"###", {-0.4}, "  0"},
      {"####", {-12}, " -12"},
      {"#,###", {-1234}, "%-1,234"},
      // Exactly full, then one too wide: printed whole after "%".
      {"###", {999}, "999"},
      {"###", {1000}, "%1000"},
      {"#,###,###", {9999999}, "9,999,999"},
      {"#,###,###", {12345678}, "%12,345,678"},
      {"#,###", {0}, "    0"},
      // Whole numbers on either side of 2^63 print every digit.
      {"#", {0x1p62}, "%4611686018427387904"},
      {"#", {-0x1p63}, "%-9223372036854775808"},
      {"#", {1e20}, "%100000000000000000000"},
      {"#,###", {1e20}, "%100,000,000,000,000,000,000"},
      // Every digit of a large value, in an integer's range and beyond it.
      {"#", {123456789012345678.0}, "%123456789012345680"},
      {"#", {-1e20}, "%-100000000000000000000"},
      // A comma after the last digit position is text.
      {"##, done", {7}, " 7, done"},
      {"no fields", {1}, "no fields"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintUsing(c.picture, c.values), c.expected) << '"' << c.picture << '"';
  }
}

TEST(PrintUsing, StopsBeforeAFieldWithoutAValue) {
  EXPECT_EQ(PrintUsing("A ### B ### C", {1}), "A   1 B ");
  EXPECT_EQ(PrintUsing("A ### B", {1, 2, 3}), "A   1 B");
}

}  // namespace
}  // namespace vep::text
