/*
 * Draws pages at 360 dpi and measures the ink in the pictures. Most tests feed a printer stream to
 * EscpInterpreter, take the finished pages from it and render them; InkRows and InkColumns then
 * find where the ink lies, and GlyphRows tells where the font itself has ink, so that the expected
 * rows hold for whatever console font is installed. The font is loaded once for a suite and shared
 * by its tests. The last part draws the same pages in indexed colour and in RGB at several
 * resolutions and compares them pixel by pixel.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "escp/escp_interpreter.h"
#include "preview/console_font.h"
#include "preview/rasteriser.h"

namespace vep::preview {
namespace {

using escp::EscpInterpreter;

// At 360 dpi a pixel is 3 units: 1/216 in. is 5/3 px, 18/216 in. 30 px, a
// pica column 36 px and the FX head 45 px.
constexpr int kDpi = 360;
// A std::string and not a literal, so that + joins it to what follows and no digit after it can
// run into the hex escape.
const std::string kEsc = "\x1B";

// Also right for 0, which a plain C string could not carry: Byte(0) is a string of one zero byte,
// as the test of the ribbon colours needs for black.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

int Px(int units) { return ToPixels(units, kDpi); }

// The fixture shares its name with the class under test, which must therefore be written
// preview::Rasteriser inside these tests.
class Rasteriser : public ::testing::Test {
 protected:
  // The build installs the console font; every test here needs it.
  static void SetUpTestSuite() { font_ = new PsfFont(LoadConsoleFont()); }
  static void TearDownTestSuite() { delete font_; }

  // Finish ends a page still in progress, so text without a form feed also gives a picture. Pages
  // are then taken in order until none is left.
  static std::vector<Image> Render(const std::string& stream,
                                   PrinterModel model = PrinterModel::kFx) {
    EscpInterpreter interpreter(model);
    for (char c : stream) interpreter.Put(static_cast<std::uint8_t>(c));
    interpreter.Finish();
    std::vector<Image> images;
    while (std::optional<Page> page = interpreter.TakePage()) {
      images.push_back(RenderPage(*page, *font_, kDpi));
    }
    return images;
  }

  static Image RenderOne(const std::string& stream, PrinterModel model = PrinterModel::kFx) {
    std::vector<Image> images = Render(stream, model);
    EXPECT_EQ(images.size(), 1u);
    // On a wrong count the expectation has already failed; a blank 1 x 1 image spares the caller
    // an access to an empty vector.
    return images.empty() ? Image(1, 1, kPaperColour) : images[0];
  }

  // Rows [first, last] that hold ink between columns x0 and x1, on the label
  // below its top edge; nothing when none.
  static std::optional<std::pair<int, int>> InkRows(const Image& image, int x0, int x1) {
    std::optional<std::pair<int, int>> rows;
    // The search skips two rows at the top, where the label's edge is drawn, and ends above the
    // 1/16 in. gap at the foot, since neither has the paper colour and both would count as ink.
    const int label_bottom = image.height - Px(kUnitsPerInch / 16) - 2;
    for (int y = 2; y < label_bottom; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (image.At(x, y) == kPaperColour) continue;
        if (!rows) rows = {y, y};
        rows->second = y;
        // One pixel is enough to mark the row.
        break;
      }
    }
    return rows;
  }

  // Columns [first, last] inked on row y.
  static std::optional<std::pair<int, int>> InkColumns(const Image& image, int y) {
    std::optional<std::pair<int, int>> columns;
    // Starts at the left end of the print and stops short of the label's right edge, which would
    // count as ink.
    for (int x = Px(kPrintLeft); x < Px(kLabelLeft + kLabelWidth) - 2; ++x) {
      if (image.At(x, y) == kPaperColour) continue;
      if (!columns) columns = {x, x};
      columns->second = x;
    }
    return columns;
  }

  // The rows of a font glyph that hold ink.
  static std::pair<int, int> GlyphRows(char32_t code) {
    // The code must be in the font. A glyph without ink gives -1 for both rows.
    int glyph = font_->GlyphOf(code);
    int first = -1;
    int last = -1;
    for (int y = 0; y < font_->height(); ++y) {
      for (int x = 0; x < font_->width(); ++x) {
        if (!font_->Pixel(glyph, x, y)) continue;
        if (first < 0) first = y;
        last = y;
      }
    }
    return {first, last};
  }

  // IndexedPictures inherits this pointer along with the set-up and tear-down. Suites run one
  // after the other, so each loads the font afresh after the one before has deleted it.
  static PsfFont* font_;
};

PsfFont* Rasteriser::font_ = nullptr;

// A page of one inch, then a line spacing of 18 units.
const std::string kSpacing18 = kEsc + "0" + kEsc + "C" + Byte(8) + kEsc + "3" + Byte(18);
// Its edges are the edges of the character cell, which lets the tests measure cells exactly,
// whatever the font.
const std::string kBlock = Byte(219);  // a full block fills its cell

TEST_F(Rasteriser, TextSitsOnTheBaselineOfItsLine) {
  const auto [top_row, base_row] = GlyphRows('H');
  struct Case {
    PrinterModel model;
    int line;  // units
    int head;  // units
  };
  // 18 units of line spacing are 18/216 in. or 90 page units on FX, and 18/180 in. or 108 on LQ.
  // The head is 45 px high on FX and 48 px on LQ.
  for (const Case& c : {Case{PrinterModel::kFx, 90, 135}, Case{PrinterModel::kLq, 108, 144}}) {
    Image image = RenderOne(kSpacing18 + "\r\n\r\nH\r\n\r\n\r\n\r\n\r\nH", c.model);
    const int left = Px(kPrintLeft);
    auto first = InkRows(image, left, left + Px(108));
    ASSERT_TRUE(first);
    // The two H are one glyph of ink, the second 5 lines below the first.
    const int y = 2 * c.line;
    // Page units to one row of the font, so a division by 3 gives pixels. With a font of 16 rows
    // the FX head of 135 units has about 8.4 units, or 2.8 px, to a row; hence the bounds below
    // span a font row instead of naming one pixel.
    const double font_row = static_cast<double>(c.head) / font_->height();
    EXPECT_GE(first->first, Px(y) + static_cast<int>(top_row * font_row / 3) - 1);
    EXPECT_LE(first->first, Px(y) + static_cast<int>((top_row + 1) * font_row / 3));
    // The first picture gives the top of the upper H and the bottom of the lower one. The bottom
    // of the upper H needs a picture of its own.
    Image only_first = RenderOne(kSpacing18 + "\r\n\r\nH", c.model);
    auto one = InkRows(only_first, left, left + Px(108));
    ASSERT_TRUE(one);
    EXPECT_GE(one->second, Px(y) + static_cast<int>(base_row * font_row / 3));
    EXPECT_LE(one->second, Px(y) + static_cast<int>((base_row + 1) * font_row / 3) + 1);
    // Exact, since both are the same glyph: 5 lines are 150 px on FX and 180 px on LQ.
    EXPECT_EQ(first->second - one->second, Px(5 * c.line));
  }
}

TEST_F(Rasteriser, CellsOfTheCharacterModes) {
  struct Case {
    std::string name;
    std::string mode;
    int top;     // px
    int bottom;  // px, inclusive
    int width;   // px
  };
  // The block is one line down: its cell starts at 30 px.
  const Case cases[] = {
      {"pica", "", 30, 74, 36},
      {"condensed", "\x0F", 30, 74, 21},
      {"double width", "\x0E", 30, 74, 72},
      {"condensed double width", "\x0F\x0E", 30, 74, 42},
      {"subscript, the lower two thirds", kEsc + "S1", 45, 74, 36},
      {"superscript, the upper two thirds", kEsc + "S0", 30, 59, 36},
      {"double strike, a dot lower again", kEsc + "G", 30, 75, 36},
  };
  for (const Case& c : cases) {
    Image image = RenderOne(kSpacing18 + "\r\n" + c.mode + kBlock);
    // 80 columns take in the widest cell, 72 px.
    auto rows = InkRows(image, Px(kPrintLeft), Px(kPrintLeft) + 80);
    ASSERT_TRUE(rows) << c.name;
    EXPECT_EQ(rows->first, c.top) << c.name;
    EXPECT_EQ(rows->second, c.bottom) << c.name;
    // Measured on the middle row of the expected cell, for example row 52 of 30 to 74.
    auto columns = InkColumns(image, (c.top + c.bottom) / 2);
    ASSERT_TRUE(columns) << c.name;
    EXPECT_EQ(columns->first, Px(kPrintLeft)) << c.name;
    EXPECT_EQ(columns->second - columns->first + 1, c.width) << c.name;
  }
}

TEST_F(Rasteriser, RuleLiesWhereTheLineEndsPutIt) {
  // The set-up feed of 12/216 in., text mode, seven line ends of 18/216 in.,
  // then a condensed subscript rule of character 196.
  const std::string stream = kEsc + "@" + kEsc + "0" + kEsc + "C" + Byte(16) + kEsc + "3" +
                             Byte(12) + "\r\n" + kEsc + "3" + Byte(18) + kEsc + "S1\x0F" +
                             "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + std::string(42, '\xC4') + "\r\n";
  Image image = RenderOne(stream);
  // In page units: the feed of 12/216 in. is 60, seven lines of 90 are 630, and a subscript begins
  // a third of the head, 45, further down. That makes 735 units, or row 245.
  const int cell_top = Px(12 * 5 + 7 * 90 + 45);
  const double font_row = 30.0 / font_->height();  // the subscript cell is 30 px high
  // Character 196 of the printer is U+2500 in the font.
  const auto [first, last] = GlyphRows(0x2500);
  // The middle of the inked font rows, scaled to the cell, so the row picked runs through the rule
  // however thick the font draws it.
  const int rule_row = cell_top + static_cast<int>((first + last + 1) / 2.0 * font_row);
  auto columns = InkColumns(image, rule_row);
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->first, Px(kPrintLeft));
  // 42 condensed characters of 63 units are 2646 units or 882 px; the last inked column is one
  // less than the end.
  EXPECT_EQ(columns->second, Px(kPrintLeft + 42 * 63) - 1);
  // InkColumns gives only the outermost columns, so gaps between the characters have to be looked
  // for here.
  for (int x = columns->first; x <= columns->second; ++x) {
    ASSERT_NE(image.At(x, rule_row), kPaperColour) << "a gap in the rule at " << x;
  }
  auto rows = InkRows(image, Px(kPrintLeft), Px(kPrintLeft + 42 * 63));
  ASSERT_TRUE(rows);
  EXPECT_GE(rows->first, cell_top + static_cast<int>(first * font_row) - 1);
  EXPECT_LE(rows->second, cell_top + static_cast<int>((last + 1) * font_row) + 1);
}

TEST_F(Rasteriser, RibbonColours) {
  std::vector<Rgb> seen;
  for (int colour = 0; colour <= 6; ++colour) {
    Image image = RenderOne(kSpacing18 + "\r\n" + kEsc + "r" + Byte(colour) + kBlock);
    // The middle of the block, away from its edges: 18 of 36 px across, and row 52 of 30 to 74.
    Rgb middle = image.At(Px(kPrintLeft) + 18, 52);
    EXPECT_EQ(middle, RibbonColour(colour)) << colour;
    // Compares with the colours before it, so in the end no two of the seven may be equal.
    for (Rgb other : seen) EXPECT_NE(middle, other) << colour;
    seen.push_back(middle);
  }
  EXPECT_EQ(RibbonColour(0), (Rgb{0, 0, 0}));
  const Rgb magenta = RibbonColour(1);
  EXPECT_GT(magenta.r, 150);
  EXPECT_GT(magenta.b, 80);
  EXPECT_LT(magenta.g, 60);
}

TEST_F(Rasteriser, MissingGlyphIsABox) {
  // The font's one glyph is solid ink. If it were drawn in place of the missing B, the cell would
  // be filled and the check for a hollow middle would fail.
  std::vector<std::uint8_t> bitmaps(16, 0xFF);
  PsfFont only_a(8, 16, bitmaps, {{U'A', 0}});
  Page page;
  page.length = kUnitsPerInch;
  // At 90 units down and 108 x 135 in size, the cell covers rows 30 to 74 and 36 columns.
  page.glyphs.push_back(Glyph{0, 90, 108, 135, 'B', false, 0});
  Image image = RenderPage(page, only_a, kDpi);
  const int x0 = Px(kPrintLeft);
  auto rows = InkRows(image, x0, x0 + 36);
  ASSERT_TRUE(rows);
  EXPECT_GT(rows->first, 30) << "inside the cell";
  EXPECT_LT(rows->second, 74);
  EXPECT_NE(image.At(x0 + 18, rows->first), kPaperColour) << "top edge";
  EXPECT_NE(image.At(x0 + 18, rows->second), kPaperColour) << "bottom edge";
  EXPECT_EQ(image.At(x0 + 18, (rows->first + rows->second) / 2), kPaperColour) << "hollow";
}

TEST_F(Rasteriser, TheStockAroundTheLabel) {
  const std::string two_inch = kEsc + "0" + kEsc + "C" + Byte(16);
  Image image = RenderOne(two_inch + "A");
  EXPECT_EQ(image.width, Px(kPaperWidth));
  EXPECT_EQ(image.height, Px(2 * kUnitsPerInch));
  const int middle_x = Px(kLabelLeft + kLabelWidth / 2);
  // The A stands in the top left corner, so the middle of the label is bare paper.
  EXPECT_EQ(image.At(middle_x, image.height / 2), kPaperColour) << "on the label";
  // The gap of 1/16 in. is about 22 px deep, and 3 px from the foot is well within it.
  EXPECT_NE(image.At(middle_x, image.height - 3), kPaperColour) << "the gap to the next label";
  EXPECT_NE(image.At(middle_x, 0), kPaperColour) << "the label's top edge";
  EXPECT_NE(image.At(Px(kLabelLeft) - 20, image.height / 2), kPaperColour) << "backing strip";
  // The hole is at a quarter inch from the top and the left, and the strip is sampled a quarter
  // inch below it. The sums of the channels say which is darker without fixing either colour.
  const Rgb hole = image.At(Px(kUnitsPerInch / 4), Px(kUnitsPerInch / 4));
  const Rgb strip = image.At(Px(kUnitsPerInch / 4), Px(kUnitsPerInch / 2));
  EXPECT_LT(hole.r + hole.g + hole.b, strip.r + strip.g + strip.b) << "a tractor hole";
  // A longer page is a taller picture with the label as long.
  Image three_inch = RenderOne(kEsc + "0" + kEsc + "C" + Byte(24) + "A");
  EXPECT_EQ(three_inch.height, Px(3 * kUnitsPerInch));
  // 2.5 in. down lies on the label only if the label has grown with the page.
  EXPECT_EQ(three_inch.At(middle_x, Px(2 * kUnitsPerInch + kUnitsPerInch / 2)), kPaperColour);
}

TEST_F(Rasteriser, EachPageIsAPicture) {
  std::vector<Image> images = Render(kEsc + "0" + kEsc + "C" + Byte(16) + "\r\n" + kBlock +
                                     "\x0C\r\n" + kEsc + "r" + Byte(2) + kBlock + "\x0C\r\n");
  ASSERT_EQ(images.size(), 2u);
  // The block is one line of 135 units down the page, and 60 units more lie inside its cell. The
  // second page starts with a line end too, so the same point serves for both.
  EXPECT_EQ(images[0].At(Px(kPrintLeft) + 18, Px(135 + 60)), RibbonColour(0));
  EXPECT_EQ(images[1].At(Px(kPrintLeft) + 18, Px(135 + 60)), RibbonColour(2));
}

// The pages of a stream, as the printer ends them.
std::vector<Page> Pages(const std::string& stream, PrinterModel model) {
  // Keeps the pages instead of pictures, because the test below draws each page twice.
  EscpInterpreter interpreter(model);
  for (char c : stream) interpreter.Put(static_cast<std::uint8_t>(c));
  interpreter.Finish();
  std::vector<Page> pages;
  while (std::optional<Page> page = interpreter.TakePage()) pages.push_back(*page);
  return pages;
}

// One stream at one resolution. The stream must give exactly two pages, as the test asserts.
struct IndexedCase {
  const char* name;
  PrinterModel model;
  int dpi;
  std::string stream;
};

// GoogleTest finds this by the type of its argument and uses it to name the case in its messages.
void PrintTo(const IndexedCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface and not TestWithParam, because Rasteriser already brings in the Test
// base and a second one would be ambiguous.
class IndexedPictures : public Rasteriser, public ::testing::WithParamInterface<IndexedCase> {};

// Every page drawn in indexed colour holds the pixels of the same page drawn
// in RGB, ink blended over ink included, page after page of one rasteriser.
TEST_P(IndexedPictures, HoldTheSamePixelsAsRgb) {
  const IndexedCase& c = GetParam();
  const std::vector<Page> pages = Pages(c.stream, c.model);
  ASSERT_EQ(pages.size(), 2u);
  // One rasteriser draws both pages, each in indexed colour and then in RGB, so that anything left
  // over from an earlier drawing would show as a difference.
  preview::Rasteriser rasteriser(*font_, c.dpi);
  for (const Page& page : pages) {
    const std::optional<IndexedImage> indexed = rasteriser.RenderIndexed(page);
    const Image rgb = rasteriser.Render(page);
    ASSERT_TRUE(indexed);
    ASSERT_EQ(indexed->width, rgb.width);
    ASSERT_EQ(indexed->height, rgb.height);
    ASSERT_EQ(indexed->indices.size(), static_cast<std::size_t>(rgb.width) * rgb.height);
    EXPECT_LE(indexed->palette.size(), 256u);
    // Counted and checked once at the end, so a bad picture gives one message and not one for each
    // pixel.
    int differ = 0;
    for (int y = 0; y < rgb.height; ++y) {
      for (int x = 0; x < rgb.width; ++x) differ += indexed->At(x, y) == rgb.At(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differ, 0) << "pixels of another colour";
  }
}

// A page of 16 lines of 1/8 in., with the print starting on the second line.
const std::string kTwoInch = kEsc + "0" + kEsc + "C" + Byte(16) + "\r\n";

// A \r without a line feed sends the head back to print over the same line: eight spaces put the @
// right on top of the O of "Magenta O". In the last case the second \f feeds a page without text,
// and 37 dpi leaves few pixels to a character, so much of its ink is blended.
INSTANTIATE_TEST_SUITE_P(
    Rasteriser, IndexedPictures,
    ::testing::Values(
        IndexedCase{"PlainText", PrinterModel::kFx, 144,
                    kTwoInch + "GAMES DISK 1\r\nAUTOEXEC.BAT \xB3 \xC4\xC4\f\r\nSecond\f"},
        IndexedCase{"BoldDoubleStrikeCondensed", PrinterModel::kFx, 360,
                    kTwoInch + kEsc + "E" + kEsc + "G" + "Bold @ \x0F" + "small print\f" + kEsc +
                        "F" + kEsc + "H" + "plain\f"},
        IndexedCase{"ColoursOverColours", PrinterModel::kLq, 100,
                    kTwoInch + kEsc + "r" + Byte(1) + "Magenta O\r" + kEsc + "r" + Byte(2) +
                        "        @\f" + kEsc + "r" + Byte(6) + "green\xB1\f"},
        IndexedCase{"FewDots", PrinterModel::kLq, 37,
                    kTwoInch + kEsc + "r" + Byte(3) + "violet text\r" + kEsc + "r" + Byte(5) +
                        "orange over\f\f"}),
    [](const ::testing::TestParamInfo<IndexedCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace vep::preview
