#include "label/printer_output.h"

#include <gtest/gtest.h>

#include "label/printer_tables.h"
#include "support/test_pc.h"

namespace vep::label {
namespace {

struct PrinterOutputTest : ::testing::Test {
  PrinterOutputTest() { LoadPrinterCode(run.tables);
    LoadLayoutTables(run.tables); }

  // The printer refuses the byte offered at this count, and only that one.
  void RefuseByte(std::uint64_t index) {
    t.printer->on_byte = [this, index](std::uint64_t offered) {
      t.printer->refuse_from = (offered == index) ? index : ~std::uint64_t{0};
    };
  }

  test::TestPc t;
  vep::Run run{*t.pc, ""};
};

TEST_F(PrinterOutputTest, DiskTextGoesOutWithControlBytesAsBlanks) {
  SendText(run, std::string("A\x1B@B\x0C\r\n\x7F\x00Z\xFF\xC4", 12));
  EXPECT_EQ(t.printed, "A @B     Z\xFF\xC4\r\n");
}

TEST_F(PrinterOutputTest, LogoLinesGoOutByteForByte) {
  SendLogoLine(run,
               "\x1B"
               "4\xDB\xDC");
  EXPECT_EQ(t.printed,
            "\x1B"
            "4\xDB\xDC\r\n");
}

TEST_F(PrinterOutputTest, CodesComeFromTheLoadedTable) {
  SendCode(run, LineSpacing18);
  SendCode(run, SelectColour, 6);
  SendCode(run, FormFeed);
  SendLineEnd(run);
  EXPECT_EQ(t.printed,
            "\x1B"
            "3\x12\x1Br\x06\x0C\r\n");
}

TEST_F(PrinterOutputTest, ARefusedByteEndsOnlyItsOwnWrite) {
  RefuseByte(2);
  SendText(run, "abcdef");
  SendText(run, "xy");
  EXPECT_EQ(t.printed, "abxy\r\n");
  EXPECT_EQ(t.pc->printer().DroppedBytes(), 6u);
}

TEST_F(PrinterOutputTest, AColourNumberNeverGoesOutWithoutItsSequence) {
  RefuseByte(1);
  SendCode(run, SelectColour, 24);
  SendLineEnd(run);
  EXPECT_EQ(t.printed, "\x1B\r\n");
}

}  // namespace
}  // namespace vep::label
