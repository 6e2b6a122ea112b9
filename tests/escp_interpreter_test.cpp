/*
 * Feeds byte streams to the ESC/P interpreter and checks the pages of placed glyphs that come out,
 * for the 9-pin FX and the 24-pin LQ model. Each test builds a stream, runs it through one fresh
 * interpreter and compares glyph positions, sizes and attributes, page lengths and page counts.
 * Expected distances are fractions of kUnitsPerInch, so the few plain numbers depend on that unit.
 */
#include "escp/escp_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"

namespace vep::escp {
namespace {

constexpr int kPica = kUnitsPerInch / 10;
constexpr int kCondensed = 63;
// ESC 3 and the like count in 1/216 inch on the FX but in 1/180 inch on the LQ, so one parameter
// gives two distances.
constexpr int kFxUnit = kUnitsPerInch / 216;
constexpr int kLqUnit = kUnitsPerInch / 180;
constexpr int kFxHead = kUnitsPerInch / 8;

std::vector<Page> Interpret(std::string_view bytes, PrinterModel model = PrinterModel::kFx) {
  EscpInterpreter interpreter(model);
  std::vector<Page> pages;
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (char c : bytes) interpreter.Put(static_cast<std::uint8_t>(c));
  // Finish comes before the pages are taken, since a stream may end without a form feed and its
  // last page would otherwise be missed.
  interpreter.Finish();
  while (std::optional<Page> page = interpreter.TakePage()) pages.push_back(std::move(*page));
  return pages;
}

using test::Bytes;

const std::string kEsc = "\x1B";

// The characters printed on the only page.
std::string Text(const std::vector<Page>& pages) {
  std::string text;
  // A wrong page count becomes part of the compared text, so the failure shows it and pages[0] is
  // never read from an empty list.
  if (pages.size() != 1) return "<" + std::to_string(pages.size()) + " pages>";
  for (const Glyph& g : pages[0].glyphs) text += static_cast<char>(g.code);
  return text;
}

TEST(EscpInterpreter, UnknownAndDataCommandsAreSkippedByTheirLength) {
  struct Case {
    std::string name;
    std::string stream;
    PrinterModel model;
  };
  // Every stream ends in one A. Skipping too few bytes prints data as extra characters, and
  // skipping too many swallows the A. Lengths come from the parameters: ESC K with 0, 1 means 0 +
  // 1 * 256 columns; ESC * mode 39 takes 3 bytes a column, so 2 columns are 6 bytes, while mode 4
  // takes 1; ESC ^ takes 2. ESC & for x to y is 2 characters of 12 bytes on the FX, but on the LQ
  // each has a 3-byte header whose middle byte gives its columns.
  const Case cases[] = {
      {"unknown letter", kEsc + "zA", PrinterModel::kFx},
      {"no-parameter command", kEsc + "EA" + kEsc + "F", PrinterModel::kFx},
      {"one parameter", kEsc + "W" + Bytes({1}) + "A", PrinterModel::kFx},
      {"parameter that is ESC", kEsc + "x" + kEsc + "A", PrinterModel::kFx},
      {"two parameters", kEsc + "$" + Bytes({10, 0}) + "A", PrinterModel::kFx},
      {"ESC K graphics", kEsc + "K" + Bytes({3, 0}) + "xyzA", PrinterModel::kFx},
      {"ESC K of 256 columns", kEsc + "K" + Bytes({0, 1}) + std::string(256, 'x') + "A",
       PrinterModel::kFx},
      {"ESC * 24-pin graphics", kEsc + "*" + Bytes({39, 2, 0}) + "xyzxyzA", PrinterModel::kLq},
      {"ESC * 8-pin graphics", kEsc + "*" + Bytes({4, 2, 0}) + "xyA", PrinterModel::kFx},
      {"ESC ^ 9-pin graphics", kEsc + "^" + Bytes({0, 2, 0}) + "wxyzA", PrinterModel::kFx},
      {"ESC D tab list", kEsc + "D" + Bytes({8, 16, 24, 0}) + "A", PrinterModel::kFx},
      {"ESC b channel list", kEsc + "b" + Bytes({1, 8, 16, 0}) + "A", PrinterModel::kFx},
      {"ESC ( extended", kEsc + "(U" + Bytes({1, 0, 10}) + "A", PrinterModel::kLq},
      {"ESC & FX characters", kEsc + "&" + Bytes({0, 'x', 'y'}) + std::string(24, 'q') + "A",
       PrinterModel::kFx},
      {"ESC & LQ characters",
       kEsc + "&" + Bytes({0, 'x', 'y'}) + Bytes({0, 2, 0}) + "qqqqqq" + Bytes({0, 1, 0}) + "qqqA",
       PrinterModel::kLq},
      {"ESC C 0 takes the inches", kEsc + "C" + Bytes({0, 2}) + "A", PrinterModel::kFx},
      {"control bytes", Bytes({0, 7, 8, 9, 11, 24, 127}) + "A", PrinterModel::kFx},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(Interpret(c.stream, c.model)), "A") << c.name;
  }
}

TEST(EscpInterpreter, CharacterWidths) {
  struct Case {
    std::string stream;
    std::vector<int> widths;
  };
  // The literals are split after a hex escape because a following A, B or C would be read as
  // another hex digit. SO doubles the width only up to the carriage return, with or without a line
  // feed, while SI lasts until DC2.
  const Case cases[] = {
      {"AB", {kPica, kPica}},
      {"\x0F"
       "AB\x12"
       "C",
       {kCondensed, kCondensed, kPica}},
      {kEsc + "\x0F"
              "A",
       {kCondensed}},
      {"\x0E"
       "A\x14"
       "B",
       {2 * kPica, kPica}},
      {"\x0E"
       "A\r\nB",
       {2 * kPica, kPica}},
      {"\x0E"
       "A\rB",
       {2 * kPica, kPica}},
      {"\x0F\x0E"
       "A\r\nB",
       {2 * kCondensed, kCondensed}},
      {kEsc + "\x0E"
              "A",
       {2 * kPica}},
  };
  for (const Case& c : cases) {
    std::vector<Page> pages = Interpret(c.stream);
    ASSERT_EQ(pages.size(), 1u) << c.stream;
    std::vector<int> widths;
    int x = 0;
    for (const Glyph& g : pages[0].glyphs) {
      widths.push_back(g.width);
      // A carriage return sends the next glyph back to the left edge, so the running sum of widths
      // holds only for streams without one.
      if (c.stream.find('\r') == std::string::npos) {
        EXPECT_EQ(g.x, x) << "side by side: " << c.stream;
      }
      x += g.width;
    }
    EXPECT_EQ(widths, c.widths) << c.stream;
  }
}

TEST(EscpInterpreter, LineSpacingPutsTheLines) {
  struct Case {
    std::string spacing;
    PrinterModel model;
    int line;
  };
  // The parameter's unit depends on command and model: ESC 3 with 18 is 18/216 = 1/12 inch on the
  // FX and 18/180 = 1/10 on the LQ, while ESC A with 9 is 9/72 = 1/8 inch.
  const Case cases[] = {
      {"", PrinterModel::kFx, kUnitsPerInch / 6},
      {kEsc + "0", PrinterModel::kFx, kUnitsPerInch / 8},
      {kEsc + "2", PrinterModel::kLq, kUnitsPerInch / 6},
      {kEsc + "3" + Bytes({18}), PrinterModel::kFx, 18 * kFxUnit},
      {kEsc + "3" + Bytes({18}), PrinterModel::kLq, 18 * kLqUnit},
      {kEsc + "3" + Bytes({12}), PrinterModel::kFx, 12 * kFxUnit},
      {kEsc + "A" + Bytes({9}), PrinterModel::kFx, kUnitsPerInch / 8},
  };
  for (const Case& c : cases) {
    std::vector<Page> pages = Interpret(c.spacing + "A\r\n\r\nB\nC", c.model);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<Glyph>& g = pages[0].glyphs;
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].y, 0);
    // Two line feeds lie between A and B, one of them on an empty line, and a third precedes C.
    EXPECT_EQ(g[1].y, 2 * c.line);
    EXPECT_EQ(g[1].x, 0);
    EXPECT_EQ(g[2].y, 3 * c.line);
    EXPECT_EQ(g[2].x, 0) << "a line feed also returns the carriage";
  }
}

TEST(EscpInterpreter, ScriptsTakeTwoThirdsOfTheHead) {
  struct Case {
    std::string command;
    int top;
    int height;
  };
  // ESC S accepts its parameter as a byte or as a digit: 1 lowers the glyph by a third of the
  // head, 0 keeps it at the top. A value of 2 is ignored and leaves full height.
  const Case cases[] = {
      {"", 0, kFxHead},
      {kEsc + "S" + Bytes({1}), kFxHead / 3, kFxHead * 2 / 3},
      {kEsc + "S1", kFxHead / 3, kFxHead * 2 / 3},
      {kEsc + "S" + Bytes({0}), 0, kFxHead * 2 / 3},
      {kEsc + "S1" + kEsc + "T", 0, kFxHead},
      {kEsc + "S" + Bytes({2}), 0, kFxHead},
  };
  for (const Case& c : cases) {
    std::vector<Page> pages = Interpret(c.command + "A");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].glyphs[0].y, c.top);
    EXPECT_EQ(pages[0].glyphs[0].height, c.height);
  }
  std::vector<Page> lq = Interpret(kEsc + "S1A", PrinterModel::kLq);
  // The LQ head is 144 units high here: two thirds are 96, and the third above it is 48.
  EXPECT_EQ(lq[0].glyphs[0].y, 48);
  EXPECT_EQ(lq[0].glyphs[0].height, 96);
}

TEST(EscpInterpreter, AttributesAndColours) {
  // ESC r also takes a byte or a digit, hence 1 and then '5'. The refused 7 must leave colour 5 in
  // force.
  std::vector<Page> pages = Interpret(kEsc + "GA" + kEsc + "HB" + kEsc + "r" + Bytes({1}) + "C" +
                                      kEsc + "r5D" + kEsc + "r" + Bytes({7}) + "E" + kEsc + "@F");
  ASSERT_EQ(pages.size(), 2u) << "ESC @ starts a page below what was printed";
  const std::vector<Glyph>& g = pages[0].glyphs;
  ASSERT_EQ(g.size(), 5u);
  EXPECT_TRUE(g[0].double_strike);
  EXPECT_FALSE(g[1].double_strike);
  EXPECT_EQ(g[2].colour, 1);
  EXPECT_EQ(g[3].colour, 5);
  EXPECT_EQ(g[4].colour, 5) << "no colour 7";
  EXPECT_EQ(pages[1].glyphs[0].colour, 0) << "reset";
}

TEST(EscpInterpreter, FormFeedStartsANewPage) {
  // ESC C counts lines of the current spacing, so 16 lines of 1/8 inch make 2 inches. The closing
  // form feed ends the second page without adding an empty third.
  std::vector<Page> pages = Interpret(kEsc + "0" + kEsc + "C" + Bytes({16}) + "A\r\n\x0C\r\nB\x0C");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].length, 16 * kUnitsPerInch / 8);
  EXPECT_EQ(pages[1].length, 16 * kUnitsPerInch / 8);
  EXPECT_EQ(pages[1].glyphs[0].y, kUnitsPerInch / 8) << "the line end after the form feed";
  EXPECT_EQ(Interpret("\x0C\x0C").size(), 2u) << "blank labels fed out are pages too";
  EXPECT_TRUE(Interpret("\r\n\r\n").empty()) << "paper moved but nothing printed";
}

TEST(EscpInterpreter, PageLengthAndTopOfForm) {
  // Page length in lines of the spacing in force, or in inches; both make the
  // current position the top of form.
  std::vector<Page> pages =
      Interpret(kEsc + "3" + Bytes({12}) + "\n" + kEsc + "C" + Bytes({36}) + "A\x0C" + kEsc + "C" +
                Bytes({0, 3}) + "B" + kEsc + "C" + Bytes({0, 23}) + "C");
  ASSERT_EQ(pages.size(), 2u);
  // 36 lines of 12/216 inch are 2 inches.
  EXPECT_EQ(pages[0].length, 36 * 12 * kFxUnit);
  // The line feed before ESC C is not counted, since the page starts where that command was given.
  EXPECT_EQ(pages[0].glyphs[0].y, 0);
  EXPECT_EQ(pages[1].length, 3 * kUnitsPerInch);
  EXPECT_EQ(pages[1].glyphs.size(), 2u) << "23 inches is too long; the printer ignores it";
}

TEST(EscpInterpreter, FeedsPastThePageEndContinueOnTheNext) {
  // The page is two lines of 1/8 inch, so the third feed lands one line down the next page. The
  // first page is kept although it is blank.
  std::vector<Page> pages = Interpret(kEsc + "0" + kEsc + "C" + Bytes({2}) + "\n\n\nA");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0].glyphs.empty());
  EXPECT_EQ(pages[1].glyphs[0].y, kUnitsPerInch / 8);
}

TEST(EscpInterpreter, SkipOverPerforation) {
  const std::string setup = kEsc + "0" + kEsc + "C" + Bytes({4});
  // Three feeds reach the fourth and last line, 3/8 inch down, which ESC N 1 reserves.
  std::vector<Page> skipping = Interpret(setup + kEsc + "N" + Bytes({1}) + "\n\n\nA");
  ASSERT_EQ(skipping.size(), 2u);
  EXPECT_EQ(skipping[1].glyphs[0].y, 0) << "the last line of the page is skipped";
  std::vector<Page> cancelled = Interpret(setup + kEsc + "N" + Bytes({1}) + kEsc + "O\n\n\nA");
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(cancelled[0].glyphs[0].y, 3 * kUnitsPerInch / 8);
}

TEST(EscpInterpreter, ForwardAndReverseFeed) {
  // The position goes 0 + 30 = 30, then 30 - 12 = 18, and 18 - 200 stops at 0.
  std::vector<Page> pages = Interpret(kEsc + "J" + Bytes({30}) + "A" + kEsc + "j" + Bytes({12}) +
                                          "B" + kEsc + "j" + Bytes({200}) + "C",
                                      PrinterModel::kLq);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].glyphs[0].y, 30 * kLqUnit);
  EXPECT_EQ(pages[0].glyphs[1].y, 18 * kLqUnit);
  EXPECT_EQ(pages[0].glyphs[1].x, kPica) << "the feeds leave the carriage where it is";
  EXPECT_EQ(pages[0].glyphs[2].y, 0) << "not above the top of form";
}

TEST(EscpInterpreter, TheLineEndsAtEightInches) {
  // Eighty characters of 1/10 inch fill the 8 inches, so the 81st wraps to a new line at the
  // default spacing.
  std::vector<Page> pages = Interpret(std::string(81, 'A'));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].glyphs.size(), 81u);
  EXPECT_EQ(pages[0].glyphs[79].x, 79 * kPica);
  EXPECT_EQ(pages[0].glyphs[80].x, 0);
  EXPECT_EQ(pages[0].glyphs[80].y, kUnitsPerInch / 6);
}

TEST(EscpInterpreter, OverprintingEndlesslyKeepsABoundedPage) {
  // With zero line spacing, wrapped lines never move the paper, so no page end would relieve the
  // glyph list. Glyphs past the limit are only counted.
  std::string stream = kEsc + "3" + Bytes({0}) + std::string(kMaxGlyphsPerPage + 5, 'A');
  std::vector<Page> pages = Interpret(stream);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].glyphs.size(), kMaxGlyphsPerPage);
  EXPECT_EQ(pages[0].dropped, 5u);
}

TEST(EscpInterpreter, ABrokenStreamKeepsWhatWasPrinted) {
  // Each tail stops inside a command: a bare ESC, graphics promising 65535 columns but giving 3, a
  // missing parameter, and a tab list without its closing 0.
  for (const std::string& tail :
       {kEsc, kEsc + "K" + Bytes({255, 255}) + "xyz", kEsc + "C", kEsc + "D" + Bytes({8, 16})}) {
    std::vector<Page> pages = Interpret("AB" + tail);
    EXPECT_EQ(Text(pages), "AB");
  }
}

TEST(EscpInterpreter, TheSetUpAndAFedLineMoveTheTopOfForm) {
  // Set-up for a 2 in. label, the line-feed key, then a label line.
  const std::string setup = kEsc + "@" + kEsc + "0" + kEsc + "C" + Bytes({16});
  const std::string feed_key = kEsc + "3" + Bytes({2}) + "\r\n" + setup + kEsc + "3" + Bytes({2}) +
                               "\r\n" + kEsc + "3" + Bytes({8}) + "\r\n";
  std::vector<Page> pages =
      Interpret(setup + kEsc + "3" + Bytes({12}) + "\r\n" + feed_key + "A\x0C\r\n");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].length, 2 * kUnitsPerInch);
  // The repeated set-up discards the 12 + 2 units fed before it, and only the 2 + 8 after it
  // count. That earlier paper makes no page, as nothing was printed on it.
  EXPECT_EQ(pages[0].glyphs[0].y, 10 * kFxUnit);
}

}  // namespace
}  // namespace vep::escp
