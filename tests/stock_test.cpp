/*
 * Checks label stocks from their source to their use on a sheet. Stocks are built in or read from
 * gLabels XML files, which the fixture writes into a temporary folder; they are then merged,
 * looked up by name, listed, and used to place print on a label. Geometry is in points, with x to
 * the right and y downwards from the page's top left corner. The option parsers return an empty
 * string on success and a message otherwise, and put the value into a variable of the caller.
 * Tests against the installed gLabels database skip themselves when the templates they need are
 * not there.
 */
#include "stock/stock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/quote.h"
#include "stock/catalogue.h"
#include "stock/glabels_templates.h"
#include "stock/placement.h"
#include "stock/sheet_options.h"
#include "support/glabels_data.h"
#include "support/temp_dir.h"

namespace vep::stock {
namespace {

// There are 72 points to the inch, so 2.75in is 198 and 0.1in is 7.2.
constexpr double kIn = kPointsPerInch;
constexpr double kMm = kPointsPerMm;

TEST(ParseLength, TheUnitsOfTheTemplateDatabase) {
  struct Case {
    const char* text;
    std::optional<double> points;
  };
  // A bare number is taken as points, and a pica (pc) is 12 of them. A unit without a number, an
  // unknown unit and an empty text give no value, which is different from a length of 0.
  const Case cases[] = {
      {"2.75in", 198},
      {"70mm", 70 * kMm},
      {"12pt", 12},
      {"12", 12},
      {"1.5cm", 15 * kMm},
      {"2pc", 24},
      {"-0.5mm", -0.5 * kMm},
      {"in", std::nullopt},
      {"3furlong", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<double> got = ParseLength(c.text);
    // Stops here on a mismatch, since the comparison below reads both values.
    ASSERT_EQ(got.has_value(), c.points.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.points, 1e-9) << c.text;
    }
  }
}

// The arguments are columns, rows, first x and y, step across and down, then the label's width and
// height. Label 1 is one step across, at 10 + 100 = 110; label 2 begins the second row, at 20 + 50
// = 70.
TEST(Grid, AcrossThenDown) {
  const std::vector<Rect> rects = Grid(2, 2, 10, 20, 100, 50, 90, 40);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[1], (Rect{110, 20, 90, 40}));
  EXPECT_EQ(rects[2], (Rect{10, 70, 90, 40}));
}

// Gives each test a template folder of its own, so files written by one test are not read by
// another.
class GlabelsTemplates : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) {
    test::WriteFile(dir_ / name, text);
  }
  test::TempDir dir_;
};

TEST_F(GlabelsTemplates, NamedByBrandAndPartWithTheirEqualsAndShapes) {
  // The templates say size="A4" and no measures, so the page's 210 mm must come from this file.
  Write(
      "paper-sizes.xml",
      R"(<Glabels-paper-sizes><Paper-size id="A4" width="210mm" height="297mm"/></Glabels-paper-sizes>)");
  Write("test-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="D1" size="A4" _description="Diskette labels">
    <Label-rectangle id="0" width="70mm" height="50mm" round="0mm">
      <Layout nx="2" ny="3" x0="5mm" y0="10mm" dx="100mm" dy="60mm"/>
      <Layout nx="1" ny="1" x0="5mm" y0="200mm" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="D2" equiv="D1"/>
  <Template brand="Acme" part="CD" size="A4" _description="CD labels">
    <Label-cd id="0" radius="58.5mm" hole="20mm"><Layout nx="1" ny="2" x0="0" y0="0" dx="0" dy="0"/></Label-cd>
  </Template>
  <Template brand="Acme" part="Odd" size="Other" width="4in" height="6in" _description="Address">
    <Label-rectangle id="0" width="1in" height="2in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
</Glabels-templates>)");
  // Cut off in the middle of a tag. It must neither add a stock nor stop the other files from
  // being read.
  Write("broken-templates.xml", "<Glabels-templates><Template brand=");
  const std::vector<Stock> stocks = ReadGlabelsTemplates(dir_.path());
  ASSERT_EQ(stocks.size(), 4u);
  EXPECT_EQ(stocks[0].name, "Acme D1");
  EXPECT_TRUE(stocks[0].diskette);
  EXPECT_NEAR(stocks[0].page_width, 210 * kMm, 1e-9);
  // The first layout makes 2 x 3 labels and the second adds 1.
  ASSERT_EQ(stocks[0].labels.size(), 7u);
  // Index 3 is the second label of the second row: x is 5 + 100 = 105 mm, y is 10 + 60 = 70 mm.
  EXPECT_NEAR(stocks[0].labels[3].x, 105 * kMm, 1e-9);
  EXPECT_NEAR(stocks[0].labels[3].y, 70 * kMm, 1e-9);
  EXPECT_NEAR(stocks[0].labels[6].y, 200 * kMm, 1e-9);
  EXPECT_EQ(stocks[1].name, "Acme D2");
  // A template with equiv has no labels of its own and takes those of the part it names, within
  // the same brand.
  EXPECT_EQ(stocks[1].labels, stocks[0].labels);
  EXPECT_EQ(stocks[2].name, "Acme CD");
  EXPECT_EQ(stocks[2].shape, Shape::kCd);
  EXPECT_NEAR(stocks[2].hole, 20 * kMm, 1e-9) << "the radius of the part without print";
  // Both steps of this layout are 0, so its two labels lie on the same spot and still count as
  // two.
  ASSERT_EQ(stocks[2].labels.size(), 2u);
  EXPECT_NEAR(stocks[2].labels[0].width, 117 * kMm, 1e-9) << "a circle of radius 58.5 mm";
  EXPECT_EQ(stocks[3].name, "Acme Odd");
  EXPECT_FALSE(stocks[3].diskette);
  // With size="Other" the page's measures come from the template itself.
  EXPECT_NEAR(stocks[3].page_height, 6 * kIn, 1e-9);
}

// Rectangles are numbered top to bottom, then left to right, as gLabels
// numbers them, whatever the order of the layouts that make them.
TEST_F(GlabelsTemplates, RectanglesOfSeveralLayoutsNumberedAsGlabelsNumbersThem) {
  Write("test-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="Mixed" width="210mm" height="297mm" _description="Labels">
    <Label-rectangle id="0" width="70mm" height="34mm">
      <Layout nx="1" ny="2" x0="133.5mm" y0="5.5mm" dx="80mm" dy="39mm"/>
      <Layout nx="1" ny="2" x0="133mm" y0="216.5mm" dx="80mm" dy="39mm"/>
      <Layout nx="2" ny="1" x0="5.5mm" y0="130mm" dx="80mm" dy="37mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>)");
  const std::vector<Stock> stocks = ReadGlabelsTemplates(dir_.path());
  ASSERT_EQ(stocks.size(), 1u);
  // The third layout, at 130 mm, moves in between the other two, and its second label is at 5.5 +
  // 80 = 85.5 mm. The right-hand labels at 133.5 and 133 mm show that the height on the page
  // decides before the x does.
  const std::pair<double, double> want[] = {{133.5, 5.5}, {133.5, 44.5}, {5.5, 130},
                                            {85.5, 130},  {133, 216.5},  {133, 255.5}};
  ASSERT_EQ(stocks[0].labels.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_NEAR(stocks[0].labels[i].x, want[i].first * kMm, 1e-9) << "label " << i + 1;
    EXPECT_NEAR(stocks[0].labels[i].y, want[i].second * kMm, 1e-9) << "label " << i + 1;
  }
}

// A user's own templates come first, as gLabels reads them; a template with a
// field that is missing or no length is left out, with the reason.
TEST_F(GlabelsTemplates, AUsersTemplatesFirstAndTheBrokenOnesLeftOutWithTheReason) {
  const std::string user = dir_ / "user";
  std::filesystem::create_directory(user);
  // This one has description where the other files write _description; both are read.
  test::WriteFile(user + "/a.template", R"(<Glabels-templates>
  <Template brand="Avery" part="5196" width="100mm" height="100mm" description="Mine">
    <Label-rectangle id="0" width="50mm" height="50mm"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template></Glabels-templates>)");
  // Each template has one defect, so each reason can be tied to its cause: an empty width, an
  // unknown page size, a layout with no columns, a blank between number and unit, and no layout.
  Write("b-templates.xml", R"(<Glabels-templates>
  <Template brand="B" part="1" width="1in" height="1in"><Label-rectangle width="" height="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle></Template>
  <Template brand="B" part="2" size="Nowhere"><Label-rectangle width="1in" height="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle></Template>
  <Template brand="B" part="3" width="1in" height="1in"><Label-rectangle width="1in" height="1in"><Layout nx="0" ny="1" x0="0" y0="0"/></Label-rectangle></Template>
  <Template brand="B" part="4" width="1in" height="1in"><Label-rectangle width="1in" height="1in"><Layout nx="1" ny="1" x0="0" y0="2 mm"/></Label-rectangle></Template>
  <Template brand="B" part="5" width="1in" height="1in"><Label-rectangle width="1in" height="1in"/></Template>
  </Glabels-templates>)");
  // The second user folder doesn't exist; it is passed over without an error.
  const Templates all = AllStocks(dir_.path(), {user, dir_ / "no-such-folder"});
  const std::optional<Stock> avery = FindStock(all.stocks, "Avery 5196");
  ASSERT_TRUE(avery);
  // Avery 5196 is built in as well, so the description tells which of the two won.
  EXPECT_EQ(avery->description, "Mine");
  const std::pair<const char*, const char*> skipped[] = {
      {"B 1", "width=\"\" is no length"},
      {"B 2", "its page size=\"Nowhere\" has no size"},
      {"B 3", "a Layout of nx=\"0\" ny=\"1\" has no labels"},
      {"B 4", "a Layout's y0=\"2 mm\" is no length"},
      {"B 5", "it has no Layout"},
  };
  // The count comes first because the loop indexes both lists, and it also shows that no other
  // template was skipped.
  ASSERT_EQ(all.skipped.size(), std::size(skipped));
  for (std::size_t i = 0; i < std::size(skipped); ++i) {
    EXPECT_EQ(all.skipped[i].name, skipped[i].first);
    EXPECT_EQ(all.skipped[i].why, skipped[i].second) << skipped[i].first;
    EXPECT_EQ(all.skipped[i].file, dir_ / "b-templates.xml");
  }
}

// Crop marks as gLabels draws them: beside each layout, in line with its
// labels' edges, 2.25 pt away and 18 pt long, cut off at the page's edge.
TEST(CropMarks, BesideEachLayoutInLineWithTheEdges) {
  Stock s;
  s.page_width = 200;
  s.page_height = 100;
  // Labels and layouts are set separately and must describe the same grid. Here the labels cover x
  // 10 to 90 and 110 to 190, and y 50 to 90.
  s.labels = Grid(2, 1, 10, 50, 100, 0, 80, 40);
  s.layouts = {Layout{2, 1, 10, 50, 100, 0}};
  const std::vector<CropLine> lines = CropMarks(s);
  // Two columns have two edges each, marked above and below, which makes 8; one row has two edges,
  // marked left and right, which makes 4.
  ASSERT_EQ(lines.size(), 2u * 2 * 2 + 2u * 2);
  // Looks for a line in any position of the list. Its ends do have an order: the one nearer the
  // label comes first.
  auto has = [&](CropLine want) {
    return std::any_of(lines.begin(), lines.end(), [&](const CropLine& l) {
      return std::abs(l.x1 - want.x1) + std::abs(l.y1 - want.y1) + std::abs(l.x2 - want.x2) +
                 std::abs(l.y2 - want.y2) <
             1e-9;
    });
  };
  // 50 - 2.25 = 47.75, and 18 further up is 29.75.
  EXPECT_TRUE(has({10, 47.75, 10, 29.75})) << "above the left edge of label 1";
  // 90 + 2.25 = 92.25; the full length would reach 110.25, past the page's height of 100.
  EXPECT_TRUE(has({190, 92.25, 190, 100})) << "below label 2's right edge, cut at the page";
  // 10 - 2.25 = 7.75; the full length would end at -10.25, so it stops at 0.
  EXPECT_TRUE(has({7.75, 50, 0, 50})) << "left of the top edge, cut at the page";
  EXPECT_TRUE(has({192.25, 90, 200, 90})) << "right of the bottom edge";
  EXPECT_TRUE(CropMarks(TractorStock()).empty());
}

TEST_F(GlabelsTemplates, NoDatabaseNoStocks) {
  // A folder that isn't there gives an empty list, not an exception.
  EXPECT_TRUE(ReadGlabelsTemplates(dir_ / "missing").empty());
}

// Debian's glabels-data describes the built-in stocks with the same figures.
TEST(GlabelsData, HoldsTheBuiltInStocksFigureForFigure) {
  std::vector<std::string> names;
  for (const Stock& s : BuiltInStocks()) names.push_back(s.name);
  // An empty reason means that the needed templates were found.
  if (std::string why = test::MissingTemplates(kGlabelsTemplateDir, names); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::vector<Stock> database = ReadGlabelsTemplates(kGlabelsTemplateDir);
  for (const Stock& built_in : BuiltInStocks()) {
    std::optional<Stock> found = FindStock(database, built_in.name);
    ASSERT_TRUE(found) << built_in.name;
    // The tolerance is 0.01 pt here, about 0.0035 mm, and not the 1e-9 used where both sides are
    // worked out from the same figures.
    EXPECT_NEAR(found->page_width, built_in.page_width, 0.01) << built_in.name;
    EXPECT_NEAR(found->page_height, built_in.page_height, 0.01) << built_in.name;
    ASSERT_EQ(found->labels.size(), built_in.labels.size()) << built_in.name;
    for (std::size_t i = 0; i < built_in.labels.size(); ++i) {
      EXPECT_NEAR(found->labels[i].x, built_in.labels[i].x, 0.01) << built_in.name << " " << i;
      EXPECT_NEAR(found->labels[i].y, built_in.labels[i].y, 0.01) << built_in.name << " " << i;
      EXPECT_NEAR(found->labels[i].width, built_in.labels[i].width, 0.01) << built_in.name;
      EXPECT_NEAR(found->labels[i].height, built_in.labels[i].height, 0.01) << built_in.name;
    }
    EXPECT_NEAR(found->margin, built_in.margin, 0.01) << built_in.name;
  }
}

// Blanks doubled or at either end are forgiven, in a name asked for and in a
// template's own ("749303-70001 "), which is listed without them.
TEST_F(GlabelsTemplates, NamesMatchWhateverTheirBlanks) {
  Write("test-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Netc" part="749303-70001 " width="8.5in" height="11in" _description="DLT">
    <Label-rectangle id="0" width="1in" height="2in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
  <Template brand="Netc" part="B" equiv=" 749303-70001"/>
</Glabels-templates>)");
  const std::vector<Stock> stocks = ReadGlabelsTemplates(dir_.path());
  // The part ends in a blank and the equiv begins with one, so a second stock shows that the two
  // were still matched.
  ASSERT_EQ(stocks.size(), 2u);
  EXPECT_EQ(stocks[0].name, "Netc 749303-70001");
  // These differ from the listed name in case, in extra blanks, and in a blank or underscore where
  // it has a dash or blank.
  for (const char* asked : {"Netc 749303-70001", "  netc  749303 70001 ", "NETC_749303-70001"}) {
    std::optional<Stock> found = FindStock(stocks, asked);
    ASSERT_TRUE(found) << asked;
    EXPECT_EQ(found->name, "Netc 749303-70001");
  }
  // The last digit is missing, so this is a near name and not a match.
  EXPECT_EQ(NearestNames(stocks, "Netc 749303-7000", 1),
            std::vector<std::string>{"Netc 749303-70001"});
}

// The word is what follows the first "=", so "a=b" stays whole. A bare "list" gives an empty word,
// which is not the same as no value: that means the text is no request for a list.
TEST(SheetOptions, ListIsAskedForInAnyCaseWithAWordOrWithout) {
  const std::pair<const char*, const char*> lists[] = {
      {"list", ""}, {"LIST", ""}, {"List", ""}, {"list=avery", "avery"}, {"LIST=a=b", "a=b"}};
  for (const auto& [value, word] : lists) EXPECT_EQ(ListWord(value), word) << value;
  for (const char* value : {"lis", "lists", " list", "", "listx=a"}) {
    EXPECT_FALSE(ListWord(value)) << value;
  }
}

TEST(Catalogue, FindsNamesWhateverTheirCaseAndDashes) {
  // With no database to read, what remains is the tractor-feed stock, in first place, and the
  // built-in ones.
  const std::vector<Stock> stocks = AllStocks("/nonexistent");
  EXPECT_EQ(stocks.front().name, kTractorName);
  EXPECT_EQ(FindStock(stocks, "avery 5196")->name, "Avery 5196");
  EXPECT_EQ(FindStock(stocks, "HAMA-50465")->name, "Hama 50465");
  EXPECT_FALSE(FindStock(stocks, "Avery 9999"));
  EXPECT_EQ(NearestNames(stocks, "avery5196", 2),
            (std::vector<std::string>{"Avery 5196", "Avery 6490"}));
}

const char* const kOtherNamesOfAvery5196[] = {"Worldlabel WL-225", "SheetLabels SL121",
                                              "Meritline 177-009-001"};

// The lines of a stock list that begin with the name.
int LinesNaming(const std::string& list, const std::string& name) {
  int lines = 0;
  // The newline in front ties the match to the start of a line, and the blank behind keeps "Acme
  // 1" from matching "Acme 10". A name on the list's very first line would not be counted, as no
  // newline precedes it.
  for (std::size_t at = 0; (at = list.find("\n" + name + " ", at)) != std::string::npos; ++at) {
    ++lines;
  }
  return lines;
}

// Avery 5196 as sold under other names is a built-in stock by each of them.
TEST(Catalogue, TheOtherNamesOfAvery5196NeedNoDatabase) {
  const std::vector<Stock> stocks = AllStocks("/nonexistent");
  const std::optional<Stock> avery = FindStock(stocks, "Avery 5196");
  ASSERT_TRUE(avery);
  const std::string list = ListStocks(stocks);
  for (const char* name : kOtherNamesOfAvery5196) {
    const std::optional<Stock> other = FindStock(stocks, name);
    ASSERT_TRUE(other) << name;
    EXPECT_EQ(other->name, name);
    EXPECT_TRUE(other->diskette) << name;
    // Compared exactly, without a tolerance: the other names must carry the very same figures as
    // Avery 5196.
    EXPECT_EQ(other->page_width, avery->page_width) << name;
    EXPECT_EQ(other->page_height, avery->page_height) << name;
    EXPECT_EQ(other->labels, avery->labels) << name;
    EXPECT_EQ(LinesNaming(list, name), 1) << list;
  }
}

// A database that has a built-in name too, as glabels-data has these, adds
// no second stock of it: the built-in one keeps the name.
TEST_F(GlabelsTemplates, ANameBuiltInIsListedOnceWhateverTheDatabaseHolds) {
  Write(
      "paper-sizes.xml",
      R"(<Glabels-paper-sizes><Paper-size id="US-Letter" width="8.5in" height="11in"/></Glabels-paper-sizes>)");
  // Worldlabel WL-225 and Avery 5196 get false measures on purpose, so their labels tell whether
  // the built-in stock or the database's was kept.
  Write("worldlabel-us-templates.xml", R"(<Glabels-templates>
  <Template brand="Worldlabel" part="WL-225" size="US-Letter" _description="Diskette Labels">
    <Label-rectangle id="0" width="2in" height="2in"><Layout nx="2" ny="2" x0="1in" y0="1in" dx="3in" dy="3in"/></Label-rectangle>
  </Template>
  <Template brand="Worldlabel" part="WL-999" equiv="WL-225"/>
  <Template brand="Avery" part="5196" size="US-Letter" _description="Diskette Labels">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle>
  </Template>
</Glabels-templates>)");
  const std::vector<Stock> stocks = AllStocks(dir_.path());
  // Of the three templates written above, two have built-in names and add nothing.
  EXPECT_EQ(stocks.size(), 1 + BuiltInStocks().size() + 1) << "the tractor, then Worldlabel WL-999";
  ASSERT_TRUE(FindStock(stocks, "Worldlabel WL-999"));
  // WL-999 takes its 2 x 2 labels from the database's own WL-225, although that template is itself
  // left out of the list.
  EXPECT_EQ(FindStock(stocks, "Worldlabel WL-999")->labels.size(), 4u);
  const std::string list = ListStocks(stocks);
  for (const char* name : {"Worldlabel WL-225", "Avery 5196", "Worldlabel WL-999"}) {
    EXPECT_EQ(LinesNaming(list, name), 1) << name << "\n" << list;
  }
  EXPECT_EQ(FindStock(stocks, "Worldlabel WL-225")->labels, BuiltInStocks()[0].labels);
}

// With glabels-data, which has the other names of Avery 5196 as templates of
// their own, every stock has a name of its own.
TEST(GlabelsData, NamesEveryStockOnce) {
  const std::vector<std::string> others(std::begin(kOtherNamesOfAvery5196),
                                        std::end(kOtherNamesOfAvery5196));
  if (std::string why = test::MissingTemplates(kGlabelsTemplateDir, others); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::vector<Stock> stocks = AllStocks(kGlabelsTemplateDir);
  // Without this the test could pass on the built-in stocks alone.
  EXPECT_GT(stocks.size(), 100u) << "the database's templates are read";
  std::map<std::string, int> names;  // as FindStock compares them
  for (const Stock& s : stocks) {
    std::string key;
    // The character is unsigned because std::tolower is undefined for negative values other than
    // EOF.
    for (unsigned char c : s.name) {
      key += c == '-' || c == '_' ? ' ' : static_cast<char>(std::tolower(c));
    }
    // A new key starts at 0, so the first stock with it counts 1 and a second one fails here with
    // its name.
    EXPECT_EQ(++names[key], 1) << s.name;
  }
  const std::string list = ListStocks(stocks);
  for (const std::string& name : others) {
    EXPECT_EQ(LinesNaming(list, name), 1) << name;
    const std::optional<Stock> found = FindStock(stocks, name);
    ASSERT_TRUE(found) << name;
    EXPECT_EQ(found->description, "Diskette labels, as Avery 5196") << name;
  }
}

TEST(Catalogue, ListsDisketteLabelsFirst) {
  std::vector<Stock> stocks = BuiltInStocks();
  // Put at the front, and also first by the alphabet, so neither the order given nor the name can
  // be what places Hama 50465 before it.
  stocks.insert(stocks.begin(), Stock{"Acme 1", "Address", false, 612, 792, {{0, 0, 72, 72}}});
  const std::string list = ListStocks(stocks);
  EXPECT_LT(list.find("Hama 50465"), list.find("Acme 1"));
  EXPECT_NE(
      list.find("Avery 5196             US Letter      9 labels 69.8x69.8mm Diskette labels\n"),
      std::string::npos)
      << list;
}

// By name with the numbers in them as numbers, whatever the case; within
// 80 columns, a long description going on below in its column; one label
// "1 label"; a page of its own size in the page's column.
TEST(Catalogue, ListsByNameWithinEightyColumns) {
  const std::vector<Rect> one = {{0, 0, 72, 72}};
  const std::vector<Rect> two = {{0, 0, 72, 72}, {72, 0, 72, 72}};
  const std::vector<Stock> stocks = {
      {"Acme 10", "Address", false, 612, 792, two},
      {"acme 9", "Address", false, 612, 792, two},
      {"Acme L2", "Address labels for the large parcels that go by sea freight", false, 612, 792,
       two},
      {"Acme 009a", "Card", false, 300, 400, one},
  };
  // 009 counts as 9, so "Acme 009a" stands between "acme 9" and "Acme 10", and numbers come before
  // the L of "L2". The page of 300 x 400 pt is 105.8 x 141.1 mm. Descriptions start after 59
  // columns, which leaves 21: "Address labels for" takes 18, and "the" would make it 22.
  EXPECT_EQ(ListStocks(stocks),
            "acme 9                 US Letter      2 labels 25.4x25.4mm Address\n"
            "Acme 009a              105.8x141.1mm  1 label  25.4x25.4mm Card\n"
            "Acme 10                US Letter      2 labels 25.4x25.4mm Address\n"
            "Acme L2                US Letter      2 labels 25.4x25.4mm Address labels for\n"
            "                                                           the large parcels\n"
            "                                                           that go by sea\n"
            "                                                           freight\n");
  // The word is looked for in descriptions as well as names, whatever its case.
  const std::vector<Stock> cards = StocksHolding(stocks, "CARD");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].name, "Acme 009a");
  EXPECT_EQ(StocksHolding(stocks, "l2").size(), 1u) << "the name holds it";
  EXPECT_TRUE(StocksHolding(stocks, "zebra").empty());
}

TEST(FitContent, ShrinksKeepingProportionsNeverGrowsUnlessAsked) {
  // The label is 200 x 100 pt, so a margin of 4.5 on each side leaves 191 x 91 for the print.
  const Rect label{100, 200, 200, 100};
  const Laying shrink;  // margin 4.5 pt
  const Laying each{Fit::kEach};
  const Laying grow{Fit::kGrow};
  // 191 / 382 is 0.5, and the height of 50 would fit unscaled.
  EXPECT_NEAR(FitScale({0, 382, 50}, label, shrink), 0.5, 1e-9);
  EXPECT_NEAR(FitScale({0, 50, 20}, label, shrink), 1.0, 1e-9) << "never enlarged";
  EXPECT_NEAR(FitScale({0, 50, 20}, label, each), 1.0, 1e-9) << "never enlarged";
  // The width allows 191 / 50 = 3.82 and the height 91 / 20 = 4.55; the smaller one counts.
  EXPECT_NEAR(FitScale({0, 50, 20}, label, grow), 191.0 / 50, 1e-9) << "the width limits";
  // The last figure is already the height from the first line, so the scale is 91 / 100. Counting
  // the 30 above it as well would give 0.7.
  EXPECT_NEAR(FitScale({30, 50, 100}, label, shrink), 0.91, 1e-9)
      << "the height from the first line limits";
  EXPECT_NEAR(FitScale({0, 50, 100}, label, Laying{Fit::kShrink, 10}), 0.8, 1e-9)
      << "a wider margin leaves less room";
  EXPECT_EQ(FitScale({0, 382, 50}, label, Laying{Fit::kNone}), 1.0);
  // Content without a size sets no limit: shrinking stays at 1, while growing gives infinity,
  // which a caller must not use as a scale as it stands.
  EXPECT_EQ(FitScale({}, label, shrink), 1.0);
  EXPECT_TRUE(std::isinf(FitScale({}, label, grow)));

  Transform t = PlaceContent({0, 382, 50}, label, {}, shrink, 0.5);
  EXPECT_NEAR(t.scale, 0.5, 1e-9);
  EXPECT_NEAR(t.left, 104.5, 1e-9);
  EXPECT_NEAR(t.top, 204.5, 1e-9);
  EXPECT_FALSE(t.clip);
  // What was fed before the first line does not move the print down.
  t = PlaceContent({6, 382, 50}, label, {}, shrink, 0.5);
  // The content is placed 0.5 * 6 = 3 pt higher, so its first line still lands on 204.5.
  EXPECT_NEAR(t.top + 0.5 * 6, 204.5, 1e-9);

  Placement none;
  none.offset_x = 3;
  none.offset_y = -2;
  // Left is 100 + 9 + 3 = 112 and top is 200 + 9 - 2 = 207. Unscaled, the print is 382 wide on a
  // label of 200, and it is clipped.
  t = PlaceContent({0, 382, 50}, label, none, Laying{Fit::kNone, 9}, 1);
  EXPECT_EQ(t.scale, 1.0);
  EXPECT_TRUE(t.clip);
  EXPECT_NEAR(t.left, 112, 1e-9);
  EXPECT_NEAR(t.top, 207, 1e-9);
  // The offset moves the label's rectangle and leaves its size alone.
  EXPECT_EQ(Shifted(label, none), (Rect{103, 198, 200, 100}));
}

// Without --fit, a sheet shrinks what does not fit and the tractor-feed
// stock keeps the true size; without --margin, the stock's markup margin.
TEST(FitContent, TheStocksOwnFitAndMarginUnlessOthersAreAsked) {
  const Stock hama = BuiltInStocks()[6];
  // The stock is taken by its position, so the name is checked before its figures are relied on.
  ASSERT_EQ(hama.name, "Hama 50465");
  Placement placement;
  EXPECT_EQ(LayingOn(hama, placement).fit, Fit::kShrink);
  EXPECT_NEAR(LayingOn(hama, placement).margin, 3.175 * kMm, 1e-9);
  EXPECT_EQ(LayingOn(TractorStock(), placement).fit, Fit::kNone);
  // 1/16 in is 4.5 pt, the same as the margin of a default Laying.
  EXPECT_NEAR(LayingOn(TractorStock(), placement).margin, kIn / 16, 1e-9);
  placement.fit = Fit::kGrow;
  // A margin of 0 counts as one that was asked for, so it must replace the stock's own and not
  // fall back to it.
  placement.margin = 0;
  EXPECT_EQ(LayingOn(TractorStock(), placement).fit, Fit::kGrow);
  EXPECT_EQ(LayingOn(hama, placement).margin, 0);
}

TEST(SheetOptions, ValuesAndTheirMessages) {
  Placement p;
  EXPECT_EQ(TakeOffset("1.5mm,-0.5mm", p, pc::Quote), "");
  EXPECT_NEAR(p.offset_x, 1.5 * kMm, 1e-9);
  EXPECT_NEAR(p.offset_y, -0.5 * kMm, 1e-9);
  EXPECT_EQ(TakeOffset("0.1in,0in", p, pc::Quote), "");
  EXPECT_NEAR(p.offset_x, 7.2, 1e-9);
  // In turn: no Y, no units, too far, no numbers, and a semicolon for the comma.
  for (const char* bad : {"1.5mm", "1,2", "3in,0mm", "x,y", "1mm;2mm"}) {
    EXPECT_NE(TakeOffset(bad, p, pc::Quote).find("--offset takes X,Y"), std::string::npos) << bad;
  }
  std::optional<Fit> fit;
  EXPECT_EQ(TakeFit("none", fit, pc::Quote), "");
  EXPECT_EQ(fit, Fit::kNone);
  EXPECT_EQ(TakeFit("each", fit, pc::Quote), "");
  EXPECT_EQ(fit, Fit::kEach);
  EXPECT_EQ(TakeFit("big", fit, pc::Quote), "--fit takes shrink, grow, each or none, not 'big'");
  // The escape and bell characters must come out as readable escapes; printed raw, this text would
  // set a terminal's title.
  EXPECT_EQ(TakeFit("\x1B]0;x\a", fit, pc::Quote),
            "--fit takes shrink, grow, each or none, not $'\\033'']0;x'$'\\a'");
  int first = 1;
  EXPECT_EQ(TakeFirst("4", first, pc::Quote), "");
  EXPECT_EQ(first, 4);
  // Labels are numbered from 1.
  EXPECT_NE(TakeFirst("0", first, pc::Quote), "");
  const Stock avery = BuiltInStocks()[0];
  // The sheet's last label is still allowed; one beyond it is refused.
  EXPECT_EQ(CheckFirst(avery, 9), "");
  EXPECT_EQ(CheckFirst(avery, 10), "--first=10: a sheet of Avery 5196 holds 9 labels");
  EXPECT_EQ(CheckFirst(TractorStock(), 2), "--first goes only with a sheet stock (--stock=NAME)");
  Stock stock;
  EXPECT_EQ(TakeStock("Avery 7664", stock, pc::Quote), "");
  EXPECT_EQ(stock.labels.size(), 8u);
  const std::string unknown = TakeStock("Avery 51966", stock, pc::Quote);
  // Looks at the start of the message only, so further names may follow the nearest one.
  EXPECT_EQ(unknown.rfind("no stock is named 'Avery 51966'; the nearest are Avery 5196", 0), 0u)
      << unknown;
}

// What the last sheet has left, after labels up to a slot counted from the
// first sheet's first label.
// Lengths a user gives: a unit each, but 0 needs none; pt as well as mm and in.
TEST(SheetOptions, OffsetsAndMarginsTakeMmInPtAndABareZero) {
  const std::tuple<const char*, double, double> offsets[] = {
      {"0,0", 0, 0}, {"10mm,0", 10 * kMm, 0}, {"2pt,-3pt", 2, -3}, {"-0.1in,0mm", -7.2, 0}};
  for (const auto& [text, x, y] : offsets) {
    Placement p;
    EXPECT_EQ(TakeOffset(text, p, pc::Quote), "") << text;
    EXPECT_NEAR(p.offset_x, x, 1e-9) << text;
    EXPECT_NEAR(p.offset_y, y, 1e-9) << text;
  }
  std::optional<double> margin;
  EXPECT_EQ(TakeMargin("2mm", margin, pc::Quote), "");
  EXPECT_NEAR(*margin, 2 * kMm, 1e-9);
  EXPECT_EQ(TakeMargin("0", margin, pc::Quote), "");
  EXPECT_EQ(margin, 0.0);
  // In turn: no unit, below 0, above 1 in, no number, and a number too large for a double.
  for (const char* bad : {"2", "-1mm", "2in", "wide", "1e999mm"}) {
    EXPECT_EQ(TakeMargin(bad, margin, pc::Quote),
              "--margin takes a length from 0 to 1 in., in mm, in or pt, as in 2mm; not " +
                  pc::Quote(bad));
  }
  EXPECT_EQ(margin, 0.0) << "unchanged by a refused value";
}

TEST(SheetOptions, WhatTheLastSheetHasLeft) {
  const Stock avery = BuiltInStocks()[0];
  // The slot counts on over full sheets of 9. For 12, the second sheet has 12 - 9 = 3 labels used,
  // so 6 are left and the next is 4. At 0, 9 and 18 no sheet is partly used, and there is nothing
  // to say.
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {4, "Avery 5196: 5 labels of this sheet left; --first=5 uses them"},
      {8, "Avery 5196: 1 label of this sheet left; --first=9 uses it"},
      {9, ""},
      {12, "Avery 5196: 6 labels of this sheet left; --first=4 uses them"},
      {18, ""},
  };
  for (const auto& [end_slot, text] : cases)
    EXPECT_EQ(SheetLeft(avery, end_slot), text) << end_slot;
  // The tractor-feed stock has no sheet to use up, so it gets no message.
  EXPECT_EQ(SheetLeft(TractorStock(), 3), "");
}

}  // namespace
}  // namespace vep::stock
