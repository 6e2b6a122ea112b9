// vep's sheets against gLabels' own: where glabels-3-batch is installed, the
// same templates printed by both, read back with poppler. Skipped, with the
// reason, where it is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/quote.h"
#include "escp/escp_interpreter.h"
#include "preview/mono_font.h"
#include "preview/pdf_pages.h"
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
using test::Output;
using test::Quote;
using test::Word;
using test::Words;

// Why gLabels cannot be run here; empty when it can.
std::string WhyNoGlabels() {
  if (Output("command -v glabels-3-batch").empty()) {
    return "glabels-3-batch is not installed (Debian package glabels): no gLabels PDF to compare "
           "with";
  }
  return "";
}

// The <Template> element of "BRAND PART" as the gLabels database has it.
std::string TemplateXml(const std::string& name) {
  const std::size_t space = name.find(' ');
  const std::string tag =
      "<Template brand=\"" + name.substr(0, space) + "\" part=\"" + name.substr(space + 1) + "\"";
  for (const auto& entry : std::filesystem::directory_iterator(stock::kGlabelsTemplateDir)) {
    const std::string text = test::FileBytes(entry.path().string());
    const std::size_t at = text.find(tag);
    if (at == std::string::npos) continue;
    const std::string end = "</Template>";
    return text.substr(at, text.find(end, at) + end.size() - at);
  }
  return "";
}

// A gLabels document on the template: with a merge file, each label shows
// its record's first field in its middle (inside a round label too); without,
// it is empty. Each object needs its matrix, or gLabels draws nothing.
std::string Document(const std::string& name, const stock::Rect& label,
                     const std::string& merge_file) {
  std::string objects;
  std::string merge;
  if (!merge_file.empty()) {
    objects = "<Object-text x=\"" + std::to_string(label.width / 2 - 15) + "pt\" y=\"" +
              std::to_string(label.height / 2 - 7) +
              "pt\" w=\"60pt\" h=\"14pt\" justify=\"Left\" valign=\"Top\" "
              "auto_shrink=\"False\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\">"
              "<Span color=\"0x000000ff\" font_family=\"DejaVu Sans Mono\" font_size=\"8\" "
              "font_weight=\"Normal\" font_italic=\"False\" line_spacing=\"1\"><Field name=\"1\"/>"
              "</Span></Object-text>";
    merge = "<Merge type=\"Text/Comma\" src=\"" + merge_file + "\"/>";
  }
  return "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n" +
         TemplateXml(name) + "\n<Objects id=\"0\" rotate=\"False\">" + objects + "</Objects>\n" +
         merge + "\n</Glabels-document>\n";
}

// Labels L1 to Ln as the printer stream has them, one a page.
std::vector<escp::Page> Labels(int count) {
  std::string stream = "\x1B@\x0F";
  for (int k = 1; k <= count; ++k) stream += "L" + std::to_string(k) + "\r\n\x0C";
  if (count == 0) stream += "\r\n\x0C";
  escp::EscpInterpreter interpreter(escp::PrinterModel::kFx);
  for (char c : stream) interpreter.Put(static_cast<std::uint8_t>(c));
  interpreter.Finish();
  std::vector<escp::Page> pages;
  while (std::optional<escp::Page> page = interpreter.TakePage()) pages.push_back(*page);
  return pages;
}

// Which of the stock's rectangles holds the middle of the word; -1 for none.
int RectangleOf(const Word& w, const stock::Stock& stock) {
  const double x = (w.x0 + w.x1) / 2;
  const double y = (w.y0 + w.y1) / 2;
  for (std::size_t i = 0; i < stock.labels.size(); ++i) {
    const stock::Rect& r = stock.labels[i];
    if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Where label Lk lies: its sheet and the rectangle on it.
struct Spot {
  int page = -1;
  int rectangle = -1;
  bool operator==(const Spot&) const = default;
};

std::vector<Spot> Spots(const std::string& pdf, const stock::Stock& stock, int count) {
  std::vector<Spot> spots(static_cast<std::size_t>(count));
  for (const Word& w : Words(pdf)) {
    if (w.text.size() < 2 || w.text[0] != 'L') continue;
    const int k = std::atoi(w.text.c_str() + 1);
    if (k >= 1 && k <= count)
      spots[static_cast<std::size_t>(k - 1)] = {w.page, RectangleOf(w, stock)};
  }
  return spots;
}

// The inked pixels of one picture that lie farther than `reach` pixels from
// every inked pixel of the other, short of the right and bottom edges by
// `edge` pixels.
int InkAstray(const GreyPicture& from, const GreyPicture& to, int reach, int edge) {
  constexpr int kInk = 200;
  int astray = 0;
  for (int y = 0; y < from.height - edge; ++y) {
    for (int x = 0; x < from.width - edge; ++x) {
      if (from.at(x, y) >= kInk) continue;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy) {
        for (int dx = -reach; dx <= reach && !near; ++dx) {
          const int px = x + dx, py = y + dy;
          near = px >= 0 && py >= 0 && px < to.width && py < to.height && to.at(px, py) < kInk;
        }
      }
      astray += !near;
    }
  }
  return astray;
}

int Inked(const GreyPicture& p) {
  return static_cast<int>(
      std::count_if(p.pixels.begin(), p.pixels.end(), [](unsigned char v) { return v < 200; }));
}

struct TemplateCase {
  const char* name;
  const char* test_name;
  int first;
};

class SameAsGlabels : public ::testing::TestWithParam<TemplateCase> {
 protected:
  void SetUp() override {
    if (std::string why = WhyNoGlabels(); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = test::MissingTemplates(stock::kGlabelsTemplateDir, {GetParam().name});
        !why.empty()) {
      GTEST_SKIP() << why;
    }
    ASSERT_EQ(stock::TakeStock(GetParam().name, stock_, pc::Quote), "");
  }

  // gLabels' PDF of the document, with the options given.
  std::string Glabels(const std::string& document, const std::string& options,
                      const std::string& stem) {
    const std::string file = dir_ / (stem + ".glabels");
    const std::string pdf = dir_ / (stem + "-glabels.pdf");
    test::WriteFile(file, document);
    Output("glabels-3-batch " + options + " -o " + Quote(pdf) + " " + Quote(file) +
           " >/dev/null 2>&1");
    return pdf;
  }

  std::string Vep(const std::vector<escp::Page>& pages, const stock::Placement& placement,
                  const std::string& stem) {
    static const MonoFont font("PDF");
    const std::string pdf = dir_ / (stem + "-vep.pdf");
    test::WriteFile(pdf, RenderPdf(pages, stock_, placement, placement.first - 1, font));
    return pdf;
  }

  stock::Stock stock_;
  test::TempDir dir_;
};

// --first=N starts on the same sticker, and every later label follows on the
// same stickers of the same sheets, as gLabels numbers them.
TEST_P(SameAsGlabels, FirstAndTheOrderOfTheLabels) {
  const int first = GetParam().first;
  const int count = static_cast<int>(stock_.labels.size()) + 2;
  std::string records;
  for (int k = 1; k <= count; ++k) records += "L" + std::to_string(k) + "\n";
  const std::string merge = dir_ / "labels.csv";
  test::WriteFile(merge, records);
  const std::string theirs = Glabels(Document(GetParam().name, stock_.labels[0], merge),
                                     "--first=" + std::to_string(first), "first");
  stock::Placement placement;
  placement.first = first;
  const std::string ours = Vep(Labels(count), placement, "first");
  ASSERT_EQ(test::Pages(theirs), test::Pages(ours)) << theirs;
  const std::vector<Spot> expected = Spots(theirs, stock_, count);
  const std::vector<Spot> got = Spots(ours, stock_, count);
  for (int k = 1; k <= count; ++k) {
    const Spot& e = expected[static_cast<std::size_t>(k - 1)];
    ASSERT_GE(e.rectangle, 0) << "L" << k << " in gLabels' PDF, on none of the rectangles";
    EXPECT_EQ(got[static_cast<std::size_t>(k - 1)], e)
        << "L" << k << ": gLabels puts it on sheet " << e.page + 1 << ", rectangle "
        << e.rectangle + 1;
  }
}

// A sheet's outlines and crop marks drawn by both are the same picture, to a
// pixel of 1/288 in.: the same rectangles, corners and circles in the same
// places, on a page of the same size.
TEST_P(SameAsGlabels, OutlinesAndCropMarksLieWhereGlabelsDrawsThem) {
  const std::string theirs =
      Glabels(Document(GetParam().name, stock_.labels[0], ""), "--outline --cropmarks", "out");
  stock::Placement placement;
  placement.outlines = true;
  placement.crop_marks = true;
  const std::string ours = Vep(Labels(0), placement, "out");
  EXPECT_EQ(test::Info(ours, "Page size"), test::Info(theirs, "Page size"));
  constexpr int kDpi = 288;
  const GreyPicture expected = GreyPage(theirs, kDpi, dir_.path());
  const GreyPicture got = GreyPage(ours, kDpi, dir_.path());
  ASSERT_GT(expected.width, 0) << theirs;
  ASSERT_EQ(got.width, expected.width);
  ASSERT_EQ(got.height, expected.height);
  // Every rectangle's four sides, at least.
  EXPECT_GT(Inked(expected), static_cast<int>(stock_.labels.size()) * 4 * 20);
  // gLabels' Letter page is 611.99998 x 791.99998 pt where the template says
  // 612 x 792, and cairo clips its drawing to the whole points within: a crop
  // mark that reaches the page's right or bottom edge stops a point short.
  constexpr int kEdge = kDpi / 72;
  EXPECT_EQ(InkAstray(got, expected, 1, kEdge), 0) << "of " << Inked(got) << " pixels vep inks";
  EXPECT_EQ(InkAstray(expected, got, 1, kEdge), 0)
      << "of " << Inked(expected) << " pixels gLabels inks";
}

INSTANTIATE_TEST_SUITE_P(
    Templates, SameAsGlabels,
    ::testing::Values(TemplateCase{"Avery 5196", "Avery5196LetterRoundCorners", 4},
                      TemplateCase{"Avery 7664", "Avery7664A4", 3},
                      TemplateCase{"Avery 5160", "Avery5160Letter", 30},
                      TemplateCase{"JAC 987349-2", "Jac987349MultiLayout", 3},
                      TemplateCase{"Avery 3274.2", "Avery3274RoundLabels", 7},
                      TemplateCase{"OfficeMax 86112", "OfficeMax86112CustomPage", 2}),
    [](const ::testing::TestParamInfo<TemplateCase>& param) {
      return std::string(param.param.test_name);
    });

}  // namespace
}  // namespace vep::preview
