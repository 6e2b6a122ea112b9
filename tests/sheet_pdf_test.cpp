// Labels drawn as PDF, read back with poppler.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/quote.h"
#include "escp/escp_interpreter.h"
#include "escp/page_printer.h"
#include "pc/printer_port.h"
#include "preview/mono_font.h"
#include "preview/pdf_file.h"
#include "preview/pdf_pages.h"
#include "preview/sheet_pictures.h"
#include "stock/catalogue.h"
#include "stock/glabels_templates.h"
#include "stock/sheet_options.h"
#include "support/fixture_image.h"
#include "support/glabels_data.h"
#include "support/pdf_reading.h"
#include "support/temp_dir.h"

namespace vep::preview {
namespace {

using test::GreyPage;
using test::GreyPicture;
using test::Info;
using test::Output;
using test::Pages;
using test::Quote;
using test::Word;
using test::Words;

// A label stream of 2 in. pages, label k printing the word "Lk" in condensed
// type, then a line of the file list.
std::string Labels(int count, const std::string& extra = "") {
  // ESC 0 sets lines of 1/8 in., so ESC C with 16 gives the 2 in. page. ESC 3 narrows the lines
  // only afterwards, as the page length is taken from the spacing in force at ESC C. The literals
  // are split because a digit after \x1B would join the escape.
  std::string stream =
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x1B"
      "3\x12\x0F\r\n";
  for (int k = 1; k <= count; ++k) {
    // The line end after each form feed already belongs to the next page, so a stream always
    // leaves two bytes over after its last label. The loss count in APdfNotWrittenLosesItsLabels
    // relies on that.
    stream += "L" + std::to_string(k) + " GAMES DISK\r\n" + extra +
              "AUTOEXEC.BAT   \xB3"
              "CONFIG.SYS     \xB3"
              "COMMAND.COM\r\n\x0C\r\n";
  }
  return stream;
}

std::vector<escp::Page> Interpret(const std::string& stream,
                                  escp::PrinterModel model = escp::PrinterModel::kFx) {
  escp::EscpInterpreter interpreter(model);
  for (char c : stream) interpreter.Put(static_cast<std::uint8_t>(c));
  // The line end left after the last form feed must not become a page here:
  // PagesAreTheSheetsTheLabelsFill expects 27 labels to fill exactly three sheets.
  interpreter.Finish();
  std::vector<escp::Page> pages;
  while (std::optional<escp::Page> page = interpreter.TakePage()) pages.push_back(*page);
  return pages;
}

class SheetPdf : public ::testing::Test {
 protected:
  // EveryStock inherits this pair, so each of the two suites makes and frees a font of its own.
  // They can share the one pointer because suites run one after the other.
  static void SetUpTestSuite() { font_ = new MonoFont("PDF"); }
  static void TearDownTestSuite() { delete font_; }

  std::string Write(const std::vector<escp::Page>& pages, const stock::Stock& stock,
                    const stock::Placement& placement, const std::string& name = "labels.pdf") {
    const std::string path = dir_ / name;
    // Placement counts rectangles from 1, while RenderPdf takes how many to pass over: first 4
    // gives 3. A test that needs two PDFs side by side must give them different names.
    test::WriteFile(path, RenderPdf(pages, stock, placement, placement.first - 1, *font_));
    return path;
  }

  static stock::Stock Stock(const std::string& name) {
    stock::Stock s;
    EXPECT_EQ(stock::TakeStock(name, s, pc::Quote), "");
    return s;
  }

  static MonoFont* font_;
  test::TempDir dir_;
};

MonoFont* SheetPdf::font_ = nullptr;

// Works in PDF points and leaves some slack for rounding in the figures read back. It does not
// look at the page, so callers have to compare w.page themselves.
bool Inside(const Word& w, const stock::Rect& r) {
  constexpr double kSlack = 0.01;
  return w.x0 >= r.x - kSlack && w.y0 >= r.y - kSlack && w.x1 <= r.x + r.width + kSlack &&
         w.y1 <= r.y + r.height + kSlack;
}

struct StockCase {
  const char* name;
  // The stock's own name has a space in it, which gtest does not allow in a test name.
  const char* test_name;
  const char* offset;
};

class EveryStock : public SheetPdf, public ::testing::WithParamInterface<StockCase> {};

// Two sheets and one label more: every label's words inside its rectangle,
// after the offset, on the sheet it belongs to.
TEST_P(EveryStock, EachLabelLiesInItsRectangleOnItsSheet) {
  const stock::Stock stock = Stock(GetParam().name);
  stock::Placement placement;
  ASSERT_EQ(stock::TakeOffset(GetParam().offset, placement, pc::Quote), "");
  const int per_sheet = static_cast<int>(stock.labels.size());
  const int count = 2 * per_sheet + 1;
  const std::string pdf = Write(Interpret(Labels(count)), stock, placement);
  EXPECT_EQ(Pages(pdf), 3);
  const std::vector<Word> words = Words(pdf);
  int seen = 0;
  for (int k = 1; k <= count; ++k) {
    const int slot = k - 1;
    const stock::Rect rect = stock::Shifted(stock.labels[slot % per_sheet], placement);
    for (const Word& w : words) {
      if (w.text != "L" + std::to_string(k)) continue;
      ++seen;
      EXPECT_EQ(w.page, slot / per_sheet) << w.text;
      EXPECT_TRUE(Inside(w, rect)) << w.text << " at " << w.x0 << "," << w.y0;
    }
  }
  EXPECT_EQ(seen, count);
  for (const Word& w : words) {
    bool inside_one = false;
    for (const stock::Rect& r : stock.labels) inside_one |= Inside(w, stock::Shifted(r, placement));
    EXPECT_TRUE(inside_one) << w.text << " at " << w.x0 << "," << w.y0;
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EveryStock,
                         ::testing::Values(StockCase{"Avery 5196", "Avery5196", "0mm,0mm"},
                                           StockCase{"Avery 6490", "Avery6490", "1.5mm,-0.5mm"},
                                           StockCase{"Avery 7664", "Avery7664", "0in,0.1in"},
                                           StockCase{"Hama 50465", "Hama50465", "-1mm,2mm"}),
                         [](const ::testing::TestParamInfo<StockCase>& param) {
                           return std::string(param.param.test_name);
                         });

TEST_F(SheetPdf, PagesAreTheSheetsTheLabelsFill) {
  const stock::Stock stock = Stock("Avery 5196");
  for (int count : {1, 9, 10, 27, 28}) {
    const std::string pdf =
        Write(Interpret(Labels(count)), stock, {}, std::to_string(count) + ".pdf");
    // Rounds up to whole sheets of nine: 9 labels give 1, 10 give 2 and 28 give 4.
    EXPECT_EQ(Pages(pdf), (count + 8) / 9) << count;
    EXPECT_EQ(Info(pdf, "Page size"), "612 x 792 pts (letter)");
  }
}

TEST_F(SheetPdf, FirstSkipsExactlyTheRectanglesBeforeIt) {
  const stock::Stock stock = Stock("Avery 5196");
  stock::Placement placement;
  // Seven labels from the fourth rectangle on take slots 3 to 9: six on the first sheet and the
  // last at the start of the second.
  placement.first = 4;
  const std::string pdf = Write(Interpret(Labels(7)), stock, placement);
  EXPECT_EQ(Pages(pdf), 2);
  for (const Word& w : Words(pdf)) {
    // Only the Lk words carry a number; std::stoi would throw on the others.
    if (w.text.size() < 2 || w.text[0] != 'L' || !std::isdigit(w.text[1])) continue;
    const int slot = std::stoi(w.text.substr(1)) - 1 + 3;
    EXPECT_EQ(w.page, slot / 9) << w.text;
    EXPECT_TRUE(Inside(w, stock.labels[slot % 9])) << w.text;
  }
  // Rectangles 1 to 3 of the first sheet stay empty.
  for (const Word& w : Words(pdf)) {
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.page == 0 && Inside(w, stock.labels[i])) << w.text;
  }
}

// The tractor-feed stock: each label a page of its true size, 2 3/4 in. wide
// and its pitch less the gap to the next label long.
TEST_F(SheetPdf, TractorLabelsArePagesOfTheirTrueSize) {
  const std::string pdf = Write(Interpret(Labels(3)), stock::TractorStock(), {});
  EXPECT_EQ(Pages(pdf), 3);
  // 198 points are 2 3/4 in., and 139.5 points are 1 15/16 in., which is 1/16 in. less than the 2
  // in. page of the stream.
  EXPECT_EQ(Info(pdf, "Page size"), "198 x 139.5 pts");
  for (const Word& w : Words(pdf)) EXPECT_TRUE(Inside(w, {0, 0, 198, 139.5})) << w.text;
}

// Print wider than the label is shrunk into it, keeping its proportions;
// --fit=none keeps its true size, and the label clips it.
TEST_F(SheetPdf, WidePrintIsShrunkToFitOrClipped) {
  const stock::Stock stock = Stock("Hama 50465");
  const std::string wide = std::string(78, 'W') + "\r\n";
  const std::vector<escp::Page> pages = Interpret(
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x12" +
      wide + "\x0C");
  const std::vector<Word> shrunk = Words(Write(pages, stock, {}, "shrink.pdf"));
  ASSERT_EQ(shrunk.size(), 1u);
  EXPECT_TRUE(Inside(shrunk[0], stock.labels[0]));
  // Inside the template's markup margin of 3.175 mm.
  EXPECT_NEAR(shrunk[0].x1 - shrunk[0].x0, stock.labels[0].width - 2 * 3.175 * stock::kPointsPerMm,
              0.5);
  EXPECT_NEAR(shrunk[0].x0, stock.labels[0].x + 3.175 * stock::kPointsPerMm, 0.5);
  stock::Placement margin;
  margin.margin = 9;
  const std::vector<Word> within = Words(Write(pages, stock, margin, "margin.pdf"));
  ASSERT_EQ(within.size(), 1u);
  EXPECT_NEAR(within[0].x1 - within[0].x0, stock.labels[0].width - 18, 0.5) << "--margin=9pt";
  stock::Placement none;
  none.fit = stock::Fit::kNone;
  const std::vector<Word> clipped = Words(Write(pages, stock, none, "none.pdf"));
  ASSERT_EQ(clipped.size(), 1u);
  EXPECT_NEAR((clipped[0].x1 - clipped[0].x0) / static_cast<double>(clipped[0].text.size()), 7.2,
              0.01)
      << "pica characters at their true pitch";
}

TEST_F(SheetPdf, AGlabelsTemplateAndTheBuiltInStockGiveTheSamePdf) {
  if (std::string why = test::MissingTemplates(stock::kGlabelsTemplateDir, {"Worldlabel WL-225"});
      !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::optional<stock::Stock> from_database = stock::FindStock(
      stock::ReadGlabelsTemplates(stock::kGlabelsTemplateDir), "Worldlabel WL-225");
  ASSERT_TRUE(from_database);
  const std::vector<escp::Page> pages = Interpret(Labels(11));
  // The creation time may differ between the two renderings, so it is cut out up to its closing
  // parenthesis. All other bytes must be equal.
  auto without_date = [](std::string pdf) {
    const std::size_t at = pdf.find("/CreationDate");
    if (at != std::string::npos) pdf.erase(at, pdf.find(')', at) - at);
    return pdf;
  };
  EXPECT_EQ(without_date(RenderPdf(pages, *from_database, {}, 0, *font_)),
            without_date(RenderPdf(pages, Stock("Avery 5196"), {}, 0, *font_)));
}

// The ink colours of a page drawn by pdftoppm: whether any pixel is coloured.
bool HasColour(const std::string& pdf, const std::string& dir) {
  // This is only a prefix: pdftoppm adds the page number and .ppm. The picture is then found by
  // its extension, so each call needs a folder without another .ppm in it.
  const std::string ppm = dir + "/page";
  Output("pdftoppm -r 30 -f 1 -l 1 " + Quote(pdf) + " " + Quote(ppm));
  std::string bytes;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".ppm") bytes = test::FileBytes(entry.path().string());
  }
  // P6, width, height, maxval, then RGB bytes.
  std::istringstream header(bytes);
  std::string magic;
  int w = 0, h = 0, max = 0;
  header >> magic >> w >> h >> max;
  // Exactly one whitespace byte parts the header from the pixels. Skipping whitespace in general
  // could eat pixel bytes that happen to look like it.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(bytes.size(), start + static_cast<std::size_t>(w) * h * 3);
  for (std::size_t i = start; i + 2 < bytes.size(); i += 3) {
    const int r = static_cast<unsigned char>(bytes[i]);
    const int g = static_cast<unsigned char>(bytes[i + 1]);
    const int b = static_cast<unsigned char>(bytes[i + 2]);
    // Black print and its smoothed edges have three equal parts, so only ink of another colour
    // gets past 40. Red and blue need no comparison of their own: if they differ by more than 80,
    // one of these two differences is over 40.
    if (std::abs(r - g) > 40 || std::abs(g - b) > 40) return true;
  }
  return false;
}

TEST_F(SheetPdf, RibbonColoursPrintInColour) {
  const stock::Stock stock = Stock("Avery 5196");
  test::TempDir fx_pixels, lq_pixels;
  const std::string fx = Write(Interpret(Labels(2)), stock, {}, "fx.pdf");
  EXPECT_FALSE(HasColour(fx, fx_pixels.path()));
  // ESC r 1 selects magenta and ESC r 0 goes back to black. The three solid blocks give enough
  // area for the colour to survive at 30 dpi.
  const std::string lq =
      Write(Interpret(Labels(2, "\x1Br1\xDB\xDB\xDB MAGENTA\x1Br0\r\n"), escp::PrinterModel::kLq),
            stock, {}, "lq.pdf");
  EXPECT_TRUE(HasColour(lq, lq_pixels.path()));
}

// A rule of 42 line characters is one unbroken line: every pixel between its
// ends is inked on the row through its middle.
TEST_F(SheetPdf, RulesJoinWithoutGaps) {
  const std::vector<escp::Page> pages = Interpret(
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x0F" +
      std::string(42, '\xC4') + "\r\n\x0C");
  const std::string pdf = Write(pages, stock::TractorStock(), {});
  const GreyPicture picture = GreyPage(pdf, 300, dir_.path());
  ASSERT_GT(picture.width, 0);
  int best_row = -1, best_run = 0;
  // Finds the longest run of dark pixels in any one row. A light pixel starts the count again, so
  // a single gap between two characters would leave the run well short of the 42 * 63 * 300 / 1080
  // = 735 pixels expected.
  for (int y = 0; y < picture.height; ++y) {
    int run = 0;
    for (int x = 0; x < picture.width; ++x) {
      run = picture.at(x, y) < 128 ? run + 1 : 0;
      if (run > best_run) best_run = run, best_row = y;
    }
  }
  // 42 condensed columns of 63/1080 in. at 300 dpi.
  EXPECT_NEAR(best_run, 42 * 63 * 300 / 1080, 3) << "row " << best_row;
}

// --outlines strokes every label of the sheet, used or not, where the offset
// puts it, with the template's rounded corners, and nothing else: the
// pictures with and without differ only along the outlines, and every
// outline is inked only with them.
TEST_F(SheetPdf, OutlinesInkTheLabelRectanglesAndNothingElse) {
  const stock::Stock stock = Stock("Avery 7664");
  const std::vector<escp::Page> pages = Interpret(Labels(3));
  stock::Placement plain;
  ASSERT_EQ(stock::TakeOffset("1mm,2mm", plain, pc::Quote), "");
  stock::Placement outlined = plain;
  outlined.outlines = true;
  constexpr int kDpi = 288;  // the 0.25 pt line is a pixel wide
  constexpr double kScale = kDpi / 72.0;
  const GreyPicture without = GreyPage(Write(pages, stock, plain, "plain.pdf"), kDpi, dir_.path());
  const GreyPicture with = GreyPage(Write(pages, stock, outlined, "lined.pdf"), kDpi, dir_.path());
  ASSERT_GT(without.width, 0);
  ASSERT_EQ(with.width, without.width);
  ASSERT_EQ(with.height, without.height);
  std::vector<stock::Rect> edges;  // in pixels
  for (const stock::Rect& r : stock.labels) {
    const stock::Rect s = stock::Shifted(r, plain);
    edges.push_back({s.x * kScale, s.y * kScale, s.width * kScale, s.height * kScale});
  }
  // The template's corners are rounded (2.5 mm): how far a point lies from the
  // outline of a rectangle with such corners, in pixels.
  const double k = stock.corner * kScale;
  ASSERT_GT(k, 20);
  auto from_outline = [&](const stock::Rect& e, double x, double y) {
    const double qx = std::abs(x - e.x - e.width / 2) - (e.width / 2 - k);
    const double qy = std::abs(y - e.y - e.height / 2) - (e.height / 2 - k);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return std::abs(outside + std::min(std::max(qx, qy), 0.0) - k);
  };
  constexpr double kNear = 2;
  auto on_an_edge = [&](double x, double y) {
    for (const stock::Rect& e : edges) {
      if (from_outline(e, x, y) < kNear) return true;
    }
    return false;
  };
  int changed = 0, astray = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      if (with.at(x, y) == without.at(x, y)) continue;
      ++changed;
      if (!on_an_edge(x + 0.5, y + 0.5)) ++astray;
    }
  }
  EXPECT_EQ(astray, 0) << "of " << changed << " pixels changed";
  // Every 8th pixel along each edge: the darkest pixel across the edge.
  auto darkest = [](const GreyPicture& p, double x, double y, bool vertical) {
    int ink = 255;
    for (int d = -2; d <= 2; ++d) {
      const int px = static_cast<int>(x) + (vertical ? d : 0);
      const int py = static_cast<int>(y) + (vertical ? 0 : d);
      ink = std::min<int>(ink, p.at(px, py));
    }
    return ink;
  };
  int samples = 0, faint = 0, inked_before = 0;
  auto sample = [&](double x, double y, bool vertical) {
    ++samples;
    faint += darkest(with, x, y, vertical) >= 160;
    inked_before += darkest(without, x, y, vertical) != 255;
  };
  for (const stock::Rect& e : edges) {
    for (double t = k + 4; t < e.height - k - 4; t += 8) {
      for (double x : {e.x, e.x + e.width}) sample(x, e.y + t, true);
    }
    for (double t = k + 4; t < e.width - k - 4; t += 8) {
      for (double y : {e.y, e.y + e.height}) sample(e.x + t, y, false);
    }
    // The middle of each rounded corner.
    for (double sx : {-1.0, 1.0}) {
      for (double sy : {-1.0, 1.0}) {
        const double cx = e.x + e.width / 2 + sx * (e.width / 2 - k);
        const double cy = e.y + e.height / 2 + sy * (e.height / 2 - k);
        sample(cx + sx * k * std::sqrt(0.5), cy + sy * k * std::sqrt(0.5), true);
      }
    }
  }
  EXPECT_GT(samples, 8 * 4 * 40);
  EXPECT_EQ(faint, 0) << "of " << samples << " points on the edges";
  EXPECT_EQ(inked_before, 0) << "of " << samples << " points on the edges";
}

// Round labels are outlined as circles, not as their rectangles, and crop
// marks stand outside the labels.
TEST_F(SheetPdf, RoundOutlinesAndCropMarks) {
  stock::Stock round;
  round.name = "Round";
  round.page_width = 144;
  round.page_height = 144;
  round.shape = stock::Shape::kRound;
  round.labels = {{36, 36, 72, 72}};
  round.layouts = {stock::Layout{1, 1, 36, 36, 0, 0}};
  stock::Placement placement;
  placement.outlines = true;
  placement.crop_marks = true;
  constexpr int kDpi = 288;
  constexpr double kScale = kDpi / 72.0;
  const GreyPicture drawn =
      GreyPage(Write(Interpret(Labels(1)), round, placement, "round.pdf"), kDpi, dir_.path());
  ASSERT_GT(drawn.width, 0);
  auto inked = [&](double x, double y) {  // within a pixel of (x, y) points
    int ink = 255;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        ink = std::min<int>(
            ink, drawn.at(static_cast<int>(x * kScale) + dx, static_cast<int>(y * kScale) + dy));
      }
    }
    return ink < 160;
  };
  EXPECT_TRUE(inked(72, 36)) << "the circle's top";
  EXPECT_TRUE(inked(36 + 36 * (1 - std::sqrt(0.5)), 36 + 36 * (1 - std::sqrt(0.5))))
      << "the circle between top and left";
  EXPECT_FALSE(inked(36.5, 36.5)) << "no corner of its rectangle";
  EXPECT_FALSE(inked(40, 108)) << "no bottom edge of its rectangle";
  EXPECT_TRUE(inked(36, 25)) << "a crop mark above the left edge";
  EXPECT_TRUE(inked(120, 108)) << "a crop mark right of the bottom edge";
}

// The paths a PDF draws: the closed subpaths ("... l h", "re") of its content
// streams, inflated.
int Subpaths(const std::string& pdf) {
  int count = 0;
  for (std::size_t at = pdf.find("stream\n"); at != std::string::npos;
       at = pdf.find("stream\n", at + 1)) {
    if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
    const std::size_t start = at + 7;
    const std::size_t end = pdf.find("endstream", start);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) continue;
    std::string text(1 << 22, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
    z.avail_in = static_cast<uInt>(end - start);
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(text.size());
    inflate(&z, Z_FINISH);
    text.resize(z.total_out);
    inflateEnd(&z);
    for (const char* op : {" l h", " re\n", " re "}) {
      for (std::size_t m = text.find(op); m != std::string::npos; m = text.find(op, m + 1)) {
        ++count;
      }
    }
  }
  return count;
}

// A logo's blocks are drawn as few rectangles as cover them: four lines of
// 30 full blocks are one, a gap makes two, and every cell is inked.
TEST_F(SheetPdf, AdjacentBlocksAreOneRectangle) {
  const std::string setup =
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x1B"
      "3\x18";
  std::string solid = setup, gapped = setup;
  for (int line = 0; line < 4; ++line) {
    solid += std::string(30, '\xDB') + "\r\n";
    gapped += std::string(10, '\xDB') + " " + std::string(19, '\xDB') + "\r\n";
  }
  const std::string one =
      test::FileBytes(Write(Interpret(solid + "\x0C"), stock::TractorStock(), {}, "one.pdf"));
  const std::string two =
      test::FileBytes(Write(Interpret(gapped + "\x0C"), stock::TractorStock(), {}, "two.pdf"));
  EXPECT_EQ(Subpaths(one), 1);
  EXPECT_EQ(Subpaths(two), 2);
  const GreyPicture picture = GreyPage(dir_ / "one.pdf", 72, dir_.path());
  ASSERT_GT(picture.width, 0);
  // 30 pica cells of 0.1 in. and 4 lines of 1/9 in., inside the 1/16 in. margin.
  int blank = 0;
  for (int y = 6; y < 4 + 32 - 1; ++y) {
    for (int x = 6; x < 4 + 216 - 1 && x < picture.width; ++x) blank += picture.at(x, y) > 64;
  }
  EXPECT_EQ(blank, 0);
}

// Lets a PrinterPort run without the program around it. Step answers false every time, and the
// writes below still succeed.
struct NoBoundary : pc::Boundary {
  bool Step() override { return false; }
};

// A PDF that cannot be written loses the bytes of the labels it would have
// held, and says why; one written before stays whole.
TEST_F(SheetPdf, APdfNotWrittenLosesItsLabels) {
  const std::string folder = dir_ / "out";
  std::filesystem::create_directory(folder);
  const std::string pdf = folder + "/labels.pdf";
  NoBoundary boundary;
  // Ownership nests: the port takes the page printer, which takes the PdfPages. The sink is
  // therefore reached only through the port from here on.
  pc::PrinterPort port(
      boundary, std::make_unique<escp::PagePrinter>(
                    escp::PrinterModel::kFx,
                    std::make_unique<PdfPages>(Stock("Avery 5196"), stock::Placement{},
                                               PdfFile(pdf), PdfPages::Renew::kAfterEveryJob)));
  EXPECT_TRUE(port.Write(Labels(2)));
  port.EndJob();
  // The PDF can already be read after EndJob, while the port is still open.
  EXPECT_EQ(Pages(pdf), 1);
  EXPECT_EQ(port.sink().LostBytes(), 0u);
  // Takes away the folder, so that the next PDF has nowhere to go.
  std::filesystem::remove_all(folder);
  // Still succeeds, as the bytes are only taken in here. The failure shows after Close, in
  // LostBytes and LastError.
  EXPECT_TRUE(port.Write("\x0FLost label\r\n\x0C"));
  port.sink().Close();
  // The 14 are the condensed-type byte, ten letters and blank, the line end and the form feed. The
  // 2 came with the first job but count to the page begun after its form feed, so they are lost
  // with this label.
  EXPECT_EQ(port.sink().LostBytes(), 2u + 14u)
      << "the line end after the last form feed, and the label";
  EXPECT_NE(port.sink().LastError().find(pdf), std::string::npos) << port.sink().LastError();
}

// With a sheet stock, pictures are of whole sheets: one when a sheet is full,
// the last at the end, each at its resolution.
TEST_F(SheetPdf, SheetPicturesAreWholeSheets) {
  stock::Placement placement;
  // Leaves two free rectangles of nine, so the second label fills the first sheet and the third
  // begins another.
  placement.first = 8;
  {
    SheetPictures pictures(dir_ / "sheets", 72, Stock("Avery 5196"), placement);
    const std::vector<escp::Page> pages = Interpret(Labels(3));
    pictures.Draw(pages[0]);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "sheets/label-001.png"));
    pictures.Draw(pages[1]);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "sheets/label-001.png")) << "labels 8 and 9";
    pictures.Draw(pages[2]);
    // Close writes out the sheet that is only partly filled. The files are numbered by sheet, so
    // three labels give two of them.
    pictures.Close();
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ / "sheets/label-002.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "sheets/label-003.png"));
  const std::string png = test::FileBytes(dir_ / "sheets/label-002.png");
  // Guards the reads below, which go up to byte 23.
  ASSERT_GT(png.size(), 24u);
  // Reads a big-endian number of four bytes. A PNG has its width at byte 16 and its height at byte
  // 20, behind the signature and the IHDR chunk's length and name. The casts keep bytes above 7F
  // from turning negative.
  auto word = [&](std::size_t at) {
    return static_cast<unsigned char>(png[at]) << 24 |
           static_cast<unsigned char>(png[at + 1]) << 16 |
           static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(word(16), 612) << "8.5 in. at 72 dpi";
  EXPECT_EQ(word(20), 792);
}

// A batch of 200 diskettes gives one PDF of 23 sheets of nine, every file
// name and title searchable text.
TEST(SheetPdfBatch, TwoHundredDisksFillTwentyThreeSheets) {
  test::TempDir dir;
  std::string disks;
  for (int i = 1; i <= 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%03d", i);
    std::filesystem::create_directory(dir / name);
    // name + 1 steps over the D, so folder D001 holds F001.TXT. With every name used once, each
    // count below has a definite answer.
    test::WriteFile(dir / name + "/F" + std::string(name + 1) + ".TXT", "x");
    disks += " " + Quote(dir / name);
  }
  const std::string pdf = dir / "labels.pdf";
  // The program's messages on stderr are dropped and its exit status is echoed, so the output is
  // exactly 0 and a line end only if it succeeded and printed nothing else.
  const std::string command = "cd " + Quote(dir.path()) + " && " + Quote(VEP_BINARY) +
                              " --batch --stock='Avery 5196' --printer=pdf:" + Quote(pdf) + disks +
                              " 2>/dev/null; echo $?";
  EXPECT_EQ(Output(command), "0\n");
  // 22 full sheets hold 198 labels, and the last two need one more.
  EXPECT_EQ(Pages(pdf), 23);
  const std::vector<Word> words = Words(pdf);
  auto count = [&](const std::string& text) {
    return std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
  };
  EXPECT_EQ(count("F001"), 1) << "the file list: F001    .TXT";
  EXPECT_EQ(count("F200"), 1);
  // The extension stands apart from the padded file name and so reads back as a word of its own,
  // once for each disk.
  EXPECT_EQ(count(".TXT"), 200);
  EXPECT_EQ(count("D001"), 1) << "the title of a folder's label is its name";
  EXPECT_EQ(count("D200"), 1);
  EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
}

struct SameWayCase {
  const char* stock;
  const char* test_name;
};

class EveryLabelTheSameWay : public ::testing::TestWithParam<SameWayCase> {};

// The set-up the program sends before its first label, and again after a
// disk that could not be read, moves no label: the same print lies in the
// same place at the same size on every label of a run.
TEST_P(EveryLabelTheSameWay, AsTheProgramPrintsThem) {
  const std::string name = GetParam().stock;
  if (name == "Avery 5160") {
    if (std::string why = test::MissingTemplates(stock::kGlabelsTemplateDir, {name});
        !why.empty()) {
      GTEST_SKIP() << why;
    }
  }
  stock::Stock stock;
  ASSERT_EQ(stock::TakeStock(name, stock, pc::Quote), "");
  test::TempDir dir;
  std::string disks;
  for (const char* disk : {"A", "B", "bad.img", "C"}) {
    if (std::string(disk) == "bad.img") {
      test::WriteFile(dir / disk, std::string(5000, '\x5A'));
    } else {
      std::filesystem::create_directory(dir / disk);
      test::WriteFile(dir / disk + "/FILE.TXT", "x");
    }
    disks += " " + Quote(dir / disk);
  }
  const std::string pdf = dir / "labels.pdf";
  Output("cd " + Quote(dir.path()) + " && " + Quote(VEP_BINARY) + " --batch --stock=" +
         Quote(name) + " --printer=pdf:" + Quote(pdf) + disks + " 2>/dev/null");
  std::vector<Word> heads;  // the word "Files" of each label's head line
  for (const Word& w : Words(pdf)) {
    if (w.text == "Files") heads.push_back(w);
  }
  ASSERT_EQ(heads.size(), 3u);
  // On the tractor-feed stock each label is a page of its own.
  auto rect = [&](std::size_t k) { return stock.sheet() ? stock.labels[k] : stock::Rect{}; };
  for (std::size_t k = 0; k < heads.size(); ++k) {
    SCOPED_TRACE("label " + std::to_string(k + 1));
    EXPECT_EQ(heads[k].page, stock.sheet() ? 0 : static_cast<int>(k));
    EXPECT_NEAR(heads[k].x0 - rect(k).x, heads[0].x0 - rect(0).x, 0.01);
    EXPECT_NEAR(heads[k].y0 - rect(k).y, heads[0].y0 - rect(0).y, 0.01);
    EXPECT_NEAR(heads[k].y1 - heads[k].y0, heads[0].y1 - heads[0].y0, 0.01) << "the same size";
    EXPECT_NEAR(heads[k].x1 - heads[k].x0, heads[0].x1 - heads[0].x0, 0.01) << "the same size";
  }
}

INSTANTIATE_TEST_SUITE_P(Stocks, EveryLabelTheSameWay,
                         ::testing::Values(SameWayCase{"Avery 5196", "Avery5196"},
                                           SameWayCase{"Avery 5160", "Avery5160Shrunk"},
                                           SameWayCase{"tractor", "Tractor"}),
                         [](const ::testing::TestParamInfo<SameWayCase>& param) {
                           return std::string(param.param.test_name);
                         });

// The tractor-feed stock's pages are the labels themselves: at true size
// unless --fit asks otherwise.
TEST_F(SheetPdf, TractorLabelsKeepTheirTrueSizeUnlessAFitIsAsked) {
  const std::string wide =
      "\x1B@\x1B"
      "C\x10\x12" +
      std::string(40, 'W') + "\r\n\x0C";
  const std::vector<escp::Page> pages = Interpret(wide);
  const std::vector<Word> plain = Words(Write(pages, stock::TractorStock(), {}, "plain.pdf"));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NEAR((plain[0].x1 - plain[0].x0) / static_cast<double>(plain[0].text.size()), 7.2, 0.01)
      << "pica at its true pitch, clipped by the page";
  stock::Placement shrink;
  shrink.fit = stock::Fit::kShrink;
  const std::vector<Word> shrunk = Words(Write(pages, stock::TractorStock(), shrink, "fit.pdf"));
  ASSERT_EQ(shrunk.size(), 1u);
  EXPECT_NEAR(shrunk[0].x1 - shrunk[0].x0, stock::kTractorLabelWidth - 9, 0.5);
}

// --fit=each shrinks each label by its own scale; by default all by one.
TEST_F(SheetPdf, OneScaleForAllUnlessEachIsAsked) {
  const stock::Stock stock = Stock("Hama 50465");
  const std::vector<escp::Page> pages = Interpret(
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x12NARROW\r\n\x0C" +
      std::string(78, 'W') + "\r\n\x0C");
  auto height_of = [](const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words) {
      if (w.text == text) return w.y1 - w.y0;
    }
    return 0.0;
  };
  const std::vector<Word> one = Words(Write(pages, stock, {}, "one.pdf"));
  EXPECT_NEAR(height_of(one, "NARROW"), height_of(one, std::string(78, 'W')), 0.01);
  stock::Placement each;
  each.fit = stock::Fit::kEach;
  const std::vector<Word> own = Words(Write(pages, stock, each, "each.pdf"));
  EXPECT_GT(height_of(own, "NARROW"), 1.5 * height_of(own, std::string(78, 'W')));
}

}  // namespace
}  // namespace vep::preview
