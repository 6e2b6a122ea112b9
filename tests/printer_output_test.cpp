/*
 * Sends text, logo lines and printer codes through a run on a simulated PC and compares the exact
 * bytes that reach its printer. The fixture loads the code and layout tables first, and one hook
 * can refuse a single byte, to show how much of a write is lost with it.
 */
#include "label/printer_output.h"

#include <gtest/gtest.h>

#include "run/printer_tables.h"
#include "support/printer_codes.h"
#include "support/test_pc.h"

namespace vep::label {
namespace {

struct PrinterOutputTest : ::testing::Test {
  PrinterOutputTest() {
    LoadPrinterCode(run.tables);
    LoadLayoutTables(run.tables);
  }

  // The printer refuses the byte offered at this count, and only that one.
  void RefuseByte(std::uint64_t index) {
    // Every other count lifts the refusal again, so bytes offered later are accepted.
    t.printer->on_byte = [this, index](std::uint64_t offered) {
      t.printer->refuse_from = (offered == index) ? index : ~std::uint64_t{0};
    };
  }

  // Declared before run, whose initialiser dereferences t.pc.
  test::TestPc t;
  vep::Run run{*t.pc, ""};
};

TEST_F(PrinterOutputTest, DiskTextGoesOutWithControlBytesAsBlanks) {
  // The explicit length keeps the NUL in the string; five control bytes after B become five
  // blanks.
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

TEST_F(PrinterOutputTest, ALogoLineNeverCarriesALineEnd) {
  // CR and LF each become one blank, so the pair leaves two, while the form feed stays.
  SendLogoLine(run, "A\r\nB\rC\nD\x0C");
  EXPECT_EQ(t.printed, "A  B C D\x0C\r\n");
}

TEST_F(PrinterOutputTest, EveryLineIsCutAt42Characters) {
  const std::string long_line(60, 'x');
  SendText(run, long_line);
  SendLogoLine(run, long_line);
  EXPECT_EQ(t.printed, std::string(42, 'x') + "\r\n" + std::string(42, 'x') + "\r\n");
}

// A printer without the PC graphics may read 128 to 159 as control codes
// (9B is ESC there, 8C a form feed): text from the diskette loses its accents.
TEST_F(PrinterOutputTest, WithPlainRulesAccentedLettersLoseTheirAccents) {
  const std::string text = "\x9B@ caf\x82 \x80\x8C\x91\x9F \xA0\xDB";
  SendText(run, text);
  run.settings.RuleChar = '-';
  run.settings.SeparatorChar = '|';
  SendText(run, text);
  SendLogoLine(run, "\x9B@");
  EXPECT_EQ(t.printed, text + "\r\n" + "?@ cafe Ci?f \xA0\xDB\r\n" + "\x9B@\r\n");
}

TEST_F(PrinterOutputTest, CodesComeFromTheLoadedTable) {
  SendCode(run, LineSpacing18);
  SendCode(run, SelectColour, 6);
  SendCode(run, FormFeed);
  SendLineEnd(run);
  EXPECT_EQ(t.printed, test::Code(LineSpacing18) + test::Code(SelectColour) + "\x06" +
                           test::Code(FormFeed) + "\r\n");
}

TEST_F(PrinterOutputTest, ARefusedByteEndsOnlyItsOwnWrite) {
  // Counting from 0, c is refused: cdef and the line end make the 6 dropped bytes.
  RefuseByte(2);
  SendText(run, "abcdef");
  SendText(run, "xy");
  EXPECT_EQ(t.printed, "abxy\r\n");
  EXPECT_EQ(t.pc->printer().DroppedBytes(), 6u);
}

TEST_F(PrinterOutputTest, AColourNumberNeverGoesOutWithoutItsSequence) {
  // ESC is already out when the sequence's second byte is refused, so the 24 must be dropped too.
  RefuseByte(1);
  SendCode(run, SelectColour, 24);
  SendLineEnd(run);
  EXPECT_EQ(t.printed, "\x1B\r\n");
}

}  // namespace
}  // namespace vep::label
