/*
 * Composes labels for two printers, four sizes and six styles and compares the bytes sent with
 * streams written out by hand, with named pieces or with a measured depth. The fixture fills a run
 * with numbered logo, note and file lines, so a stream shows which lines were taken and in what
 * order. A test calls Choose first, which sets the printer, size and style and selects the layout,
 * then Print, which returns the bytes of that one label. Changes to the run's text or colours made
 * before Print show in its result.
 */
#include "label/composition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "label/label_blocks.h"
#include "run/printer_tables.h"
#include "support/printer_codes.h"
#include "support/printer_stream.h"
#include "support/prints_as.h"
#include "support/test_pc.h"

namespace vep::label {
namespace {

using test::Depth;
using test::Describe;
using test::PageUnits;
using test::PrintsAs;

// Pieces of an expected stream, written as the label would be read.
std::string C(PrinterCodeIndex code) { return test::Code(code); }
// The colour goes out as a byte of that value, not as a digit: Colour(6) ends in byte 6.
std::string Colour(int n) { return C(SelectColour) + static_cast<char>(n); }
std::string L(const std::string& text) { return text + "\r\n"; }
// Line ends with no text before them, which move the paper n lines at the spacing then in force.
std::string Ends(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}
std::string Join(std::initializer_list<std::string> pieces) {
  std::string s;
  for (const std::string& p : pieces) s += p;
  return s;
}
// Both ends are included, so Lines("NOTE ", 1, 9) is nine lines.
std::string Lines(const std::string& prefix, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += L(prefix + std::to_string(i));
  return s;
}

const std::string kTitle = "MY GAMES            *";  // 18 characters and the mark
const std::string kSummary1 = "GAMES1     Files  37 Bytes:1,457,664 Total";
const std::string kSummary2 = "03-15-1988 Dirs    2         102,400 Free";
// The date is padded so that the title ends at column 42, the width of the rule printed below it.
const std::string kEdge = "03-15-1988           " + kTitle;

// An FX 2 in. wraparound label from the line end before its edge line on.
std::string FxTwoInchEnd() {
  const std::string text_mode = test::kFxTextMode;
  // clang-format off
  return Join({
      Ends(1), text_mode,
      L(kEdge),
      L(std::string(42, '\xC4')),
      C(ScriptOff), Ends(1),
      C(DoubleStrikeOn), C(DoubleWidthOn), L(kTitle), C(DoubleStrikeOff), C(DoubleWidthOff),
      text_mode,
      L(kSummary1), L(kSummary2), C(LineSpacing12), C(CondensedOff),
      C(FormFeed), Ends(1),
  });
  // clang-format on
}

// A run with known content on a test PC that keeps the printed bytes. The printer codes and layout
// tables are loaded first, and each test then changes only what it is about.
struct LabelTest : ::testing::Test {
  LabelTest() {
    LoadPrinterCode(run.tables);
    LoadLayoutTables(run.tables);
    for (int i = 1; i <= kLogoLines; ++i) run.logo[i] = "LOGO " + std::to_string(i);
    for (int i = 1; i <= kNoteLines; ++i) run.notes[i] = "NOTE " + std::to_string(i);
    for (int i = 1; i <= 30; ++i) run.file_rows[i] = "ROW " + std::to_string(i);
    // The free bytes come before the total here: 102400 is printed as Free and 1457664 as Total.
    run.summary = {"A", 37, 2, 102400, 1457664, "GAMES"};
    run.label.title = kTitle;
    run.label.library_code = "GAMES1";
  }

  // The page length follows from the size, and SelectLayout comes last, when all the settings it
  // may need are in place. Setting the fields without it would leave the layout of the label
  // chosen before.
  void Choose(int printer, int size, int style) {
    run.settings.PrinterType = printer;
    run.settings.LabelSize = size;
    run.settings.LabelStyle = style;
    run.settings.PageLengthByte = PageLengthFor(size);
    SelectLayout(run);
  }

  // The bytes of one label, and whether its abort check ran once, last.
  std::string Print() {
    // Cleared so that a test may print several labels and get each one alone.
    t.printed.clear();
    int checks = 0;
    std::size_t printed_at_check = 0;
    // Notes how much was printed when the check ran. If that equals the final size, no byte
    // followed the check. It returns false, so the label counts as not aborted.
    auto check = [&] {
      ++checks;
      printed_at_check = t.printed.size();
      return false;
    };
    // Size 1 is the flat label; the other sizes wrap round the disk edge and have their own
    // function.
    bool aborted =
        run.settings.LabelSize == 1 ? PrintFlatLabel(run, check) : PrintWrapLabel(run, check);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(printed_at_check, t.printed.size());
    return t.printed;
  }

  // Must stay before run, which is built from *t.pc: members are initialised in the order they are
  // declared.
  test::TestPc t;
  vep::Run run{*t.pc, ""};
};

// The depth from the first line to the form feed, in the units of the line spacing codes. FX size
// 2 style 6 has 2 lines at spacing 12 and 21 at spacing 18, so 2 * 12 + 21 * 18 = 402. The line
// end after the form feed adds nothing.
int StatedDepth(int printer, int size, int style) {
  if (printer == kFx && size == 1) return style == 6 ? 324 : 378;
  if (printer == kFx && size == 2) return style <= 3 ? 414 : 402;
  if (printer == kFx) return style <= 2 ? 594 : 582;
  if (size == 2) return style <= 2 ? 342 : 330;
  return 0;  // not stated: it only has to fit
}

// Goes through all 48 combinations. Where no depth is stated the label must still advance the
// paper and stay within the page length set for its size, and each stream has to end with a form
// feed and one line end.
TEST_F(LabelTest, EveryLabelHasItsDepthAndFitsItsPage) {
  for (int printer : {kFx, kLq}) {
    for (int size = 1; size <= 4; ++size) {
      for (int style = 1; style <= 6; ++style) {
        Choose(printer, size, style);
        std::string stream = Print();
        int depth = Depth(stream);
        std::string where = "printer " + std::to_string(printer) + " size " + std::to_string(size) +
                            " style " + std::to_string(style);
        if (StatedDepth(printer, size, style) != 0) {
          EXPECT_EQ(depth, StatedDepth(printer, size, style)) << where;
        }
        EXPECT_GT(depth, 0) << where;
        EXPECT_LE(depth, PageUnits(printer, run.settings.PageLengthByte)) << where;
        EXPECT_TRUE(stream.ends_with(C(FormFeed) + "\r\n")) << where;
      }
    }
  }
}

// On LQ each print mode selects its colour right after its own codes; on FX
// no colour is ever selected.
TEST_F(LabelTest, ColourOnlyOnLqAndWithEveryMode) {
  run.settings.LogoColour = 1;
  run.settings.TitleColour = 2;
  run.settings.RestColour = 6;
  for (int printer : {kFx, kLq}) {
    for (int size = 1; size <= 4; ++size) {
      for (int style = 1; style <= 6; ++style) {
        Choose(printer, size, style);
        std::vector<std::string> pieces = Describe(Print());
        int mode_ends = 0;
        int colours = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
          const std::string& p = pieces[i];
          if (p.starts_with("SelectColour")) ++colours;
          std::string expected;
          // Logo mode is spacing 12, subscript, condensed, so its last code is known by the
          // spacing two pieces back. The spacing 12 near the end of a wraparound label is followed
          // by CondensedOff and does not match.
          if (p == "CondensedOn" && i >= 2 && pieces[i - 2] == "LineSpacing12") {
            expected = "SelectColour 1";
          } else if (p == "SubscriptOn" && i >= 1 && pieces[i - 1] == "LineSpacing18") {
            expected = "SelectColour 6";
          } else if (p == "DoubleWidthOn") {
            expected = "SelectColour 2";
          } else if (p == "DoubleWidthOff") {
            expected = "SelectColour 6";
          }
          if (expected.empty()) continue;
          ++mode_ends;
          if (printer == kLq) {
            ASSERT_LT(i + 1, pieces.size());
            EXPECT_EQ(pieces[i + 1], expected) << size << "/" << style << " at " << i;
          }
        }
        // Equal counts show that no colour is sent anywhere but after a mode, which the check of
        // the next piece alone would miss.
        EXPECT_EQ(colours, printer == kLq ? mode_ends : 0) << printer << size << style;
      }
    }
  }
}

// A colour the menu did not give (none chosen) is left out, not sent.
TEST_F(LabelTest, AColourOutsideZeroToSixIsNeverSent) {
  // -1 and 7 lie just outside the range at either end. Only the 3 is valid, so any colour code
  // still in the stream must carry it.
  run.settings.LogoColour = -1;
  run.settings.TitleColour = 7;
  run.settings.RestColour = 3;
  Choose(kLq, 3, 1);
  for (const std::string& piece : Describe(Print())) {
    if (piece.starts_with("SelectColour")) {
      EXPECT_EQ(piece, "SelectColour 3");
    }
  }
}

// Style 6 prints no logo, yet the stream still enters logo mode and sends two line ends there
// before it changes to text mode. Their smaller spacing is part of the label's 402 units.
TEST_F(LabelTest, FxTwoInchOnlyNotes) {
  Choose(kFx, 2, 6);
  std::string text_mode = C(LineSpacing18) + C(SubscriptOn);
  // clang-format off
  std::string expected = Join({
      C(LineSpacing12), C(SubscriptOn), C(CondensedOn),  // logo mode
      Ends(2),
      text_mode,
      L("-"), Ends(2),                                   // the spacer lines
      Lines("NOTE ", 1, 9), L(" "),
      Ends(1),                                           // one less spacer
      FxTwoInchEnd(),
  });
  // clang-format on
  EXPECT_THAT(Print(), PrintsAs(expected));
}

TEST_F(LabelTest, FxFlatLogoNotesFiles) {
  // Differs from the line character, so the stream shows which rule follows the setting: the one
  // below the notes does, the one below the summary does not.
  run.settings.RuleChar = '-';
  // The logo line is 50 characters and must be cut to 42; the note is exactly 42 and must come
  // through whole.
  run.logo[1] = std::string(50, 'W');
  run.notes[1] = std::string(42, 'N');
  Choose(kFx, 1, 1);
  std::string text_mode = C(LineSpacing18) + C(SubscriptOn);
  // clang-format off
  std::string expected = Join({
      text_mode,
      C(ScriptOff), C(CondensedOn), Ends(1),
      C(DoubleStrikeOn), C(DoubleWidthOn), L(kTitle), C(DoubleStrikeOff), C(DoubleWidthOff),
      text_mode,
      L(kSummary1), L(kSummary2), C(SubscriptOn),
      L(std::string(42, '\xC4')),  // always the line character here
      C(LineSpacing12), C(SubscriptOn), C(CondensedOn),
      L(std::string(42, 'W')), Lines("LOGO ", 2, 9),
      C(LineSpacing18), Ends(1),
      L(std::string(42, 'N')), Lines("NOTE ", 2, 4), L(std::string(42, '-')),
      Lines("ROW ", 1, 4),
      C(FormFeed), Ends(1),
  });
  // clang-format on
  EXPECT_THAT(Print(), PrintsAs(expected));
}

// Each mode brings its own colour: 1 with the logo, 2 with the title, and 6 again as double width
// ends and with each text mode. Unlike the FX stream, this one does not repeat the text mode
// before the edge line.
TEST_F(LabelTest, LqThreeInchLargeLogoInColour) {
  run.settings.LogoColour = 1;   // Red
  run.settings.TitleColour = 2;  // Blue
  run.settings.RestColour = 6;   // Green
  Choose(kLq, 4, 2);
  std::string text_mode = C(LineSpacing18) + C(SubscriptOn) + Colour(6);
  // clang-format off
  std::string expected = Join({
      C(LineSpacing12), C(SubscriptOn), C(CondensedOn), Colour(1),
      Ends(2),
      Lines("LOGO ", 1, 12),
      Ends(1),
      text_mode,
      Lines("NOTE ", 1, 6), L(" "),
      Ends(2),
      Ends(1),
      L(kEdge),
      L(std::string(42, '\xC4')),
      C(ScriptOff), Ends(1),
      C(DoubleStrikeOn), C(DoubleWidthOn), Colour(2), L(kTitle),
      C(DoubleStrikeOff), C(DoubleWidthOff), Colour(6),
      text_mode,
      L(kSummary1), L(kSummary2), C(LineSpacing12), C(CondensedOff),
      C(FormFeed), Ends(1),
  });
  // clang-format on
  EXPECT_THAT(Print(), PrintsAs(expected));
}

// The rows follow the text mode directly, without the "-" line and spacers of the notes style. At
// three files to a row, 14 rows hold the 42 files that the status line promises for this style.
TEST_F(LabelTest, TwoInchOnlyFilesHasNoNotesBlock) {
  Choose(kFx, 2, 5);
  std::string text_mode = C(LineSpacing18) + C(SubscriptOn);
  // clang-format off
  std::string expected = Join({
      C(LineSpacing12), C(SubscriptOn), C(CondensedOn),
      Ends(2),
      text_mode,
      Lines("ROW ", 1, 14),
      FxTwoInchEnd(),
  });
  // clang-format on
  EXPECT_THAT(Print(), PrintsAs(expected));
}

// Describe gives a line's text in quotes and its line end as a piece of its own. Two pieces before
// "ROW 1" is therefore the text of the line above, the rule, and three before is the last code of
// the text mode.
TEST_F(LabelTest, LargerOnlyFilesLabelsKeepTheClosingRule) {
  Choose(kFx, 3, 5);
  std::vector<std::string> pieces = Describe(Print());
  auto first_row = std::find(pieces.begin(), pieces.end(), "\"ROW 1\"");
  ASSERT_GE(first_row - pieces.begin(), 2);
  EXPECT_EQ(*(first_row - 2), '"' + std::string(42, '\xC4') + '"');
  EXPECT_EQ(*(first_row - 3), "SubscriptOn");
}

// Removing just the edge text from the first stream must give the second, so the label keeps its
// depth and the lines below stay where they were.
TEST_F(LabelTest, EdgeTitleOffLeavesAnEmptyLineInItsPlace) {
  for (int size = 2; size <= 4; ++size) {
    Choose(kFx, size, 1);
    std::vector<std::string> on = Describe(Print());
    run.settings.EdgeTitle = false;
    std::vector<std::string> off = Describe(Print());
    // Back on before the next size, whose first stream needs the edge title.
    run.settings.EdgeTitle = true;
    auto edge = std::find(on.begin(), on.end(), '"' + kEdge + '"');
    ASSERT_NE(edge, on.end());
    on.erase(edge);  // the line's own CRLF stays
    EXPECT_EQ(off, on) << size;
  }
}

TEST_F(LabelTest, DiskTextCannotSendControlBytes) {
  run.file_rows[1] = "ROW\x1B@\x0C";
  // The literal is split because a hex escape takes in every hex digit after it: "\x1BC" would be
  // one escape, not ESC and a C.
  run.notes[1] =
      "NOTE\x1B"
      "C\x01";
  run.label.title =
      "TITLE\x0E\x12"
      "             *";
  run.label.library_code =
      "\x1Bj\x0C"
      "ABC";
  run.logo[1] =
      "\x1B"
      "4LOGO";  // the user's own logo goes out as it is
  Choose(kFx, 1, 1);
  std::string stream = Print();
  // Each control byte becomes one space, so the columns do not move: ESC, j, form feed, ABC is
  // printed as " j ABC", still six characters.
  EXPECT_NE(stream.find("ROW @ \r\n"), std::string::npos);
  EXPECT_NE(stream.find("NOTE C \r\n"), std::string::npos);
  EXPECT_NE(stream.find("TITLE               *\r\n"), std::string::npos);
  EXPECT_NE(stream.find(" j ABC     Files"), std::string::npos);
  EXPECT_NE(stream.find("\x1B"
                        "4LOGO\r\n"),
            std::string::npos);
  // The same depth as a label with ordinary text: no form feed or spacing code from the disk got
  // through.
  EXPECT_EQ(Depth(stream), 378);
}

// Both label functions pass the check's result on, so a true ends the job whichever kind of label
// is printed.
TEST_F(LabelTest, AbortCheckResultEndsTheJob) {
  Choose(kFx, 3, 1);
  EXPECT_TRUE(PrintWrapLabel(run, [] { return true; }));
  Choose(kFx, 1, 1);
  EXPECT_TRUE(PrintFlatLabel(run, [] { return true; }));
}

// A number too wide for its columns is printed in full after a percent sign and pushes the rest of
// the line right. The file count has three columns, so 1000 becomes %1000, two characters longer
// than the field.
TEST_F(LabelTest, SummaryPicturesOverflowWithPercent) {
  struct Case {
    int files;
    float total;
    int dirs;
    float free;
    std::string line1;
    std::string line2;
  };
  const Case cases[] = {
      {37, 1457664, 2, 102400, kSummary1, kSummary2},
      {1000, 1457664, 0, 0, "GAMES1     Files %1000 Bytes:1,457,664 Total",
       "03-15-1988 Dirs    0               0 Free"},
      {0, 21307392, 1234, 10000000, "GAMES1     Files   0 Bytes:%21,307,392 Total",
       "03-15-1988 Dirs  %1234       %10,000,000 Free"},
  };
  for (const Case& c : cases) {
    run.summary.file_count = c.files;
    run.summary.total_bytes = c.total;
    run.summary.directory_count = c.dirs;
    run.summary.bytes_free = c.free;
    std::array<std::string, 2> lines = SummaryLines(run);
    EXPECT_EQ(lines[0], c.line1);
    EXPECT_EQ(lines[1], c.line2);
  }
  EXPECT_EQ(kSummary1.size(), 42u);
  EXPECT_EQ(kSummary2.size(), 41u);
}

// However wide the numbers, a label line is at most 42 characters and the
// double-width title 21.
TEST_F(LabelTest, NoTextLineRunsPastTheLabelWidth) {
  // With these numbers the first summary line is longer than the label. It is cut at 42
  // characters, in the middle of the total: %4,000,000,000 ends up as %4,000,000,0.
  run.summary = {"A", 12345, 1234, 3e9f, 4e9f, "HUGE"};
  run.label.title = kTitle + "XYZ";
  for (int size = 1; size <= 4; ++size) {
    Choose(kFx, size, 1);
    const std::vector<std::string> pieces = Describe(Print());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].front() != '"') continue;
      // Less the two quotes that Describe puts round a text.
      const std::size_t width = pieces[i].size() - 2;
      // On FX the title comes straight after the double-width code. On LQ a colour code would
      // stand between them, so this test would not find it.
      const bool title = i > 0 && pieces[i - 1] == "DoubleWidthOn";
      EXPECT_LE(width, title ? 21u : 42u) << "size " << size << ": " << pieces[i];
    }
    EXPECT_NE(Print().find("GAMES1     Files %12345 Bytes:%4,000,000,0\r\n"), std::string::npos);
  }
}

// A logo line that still holds a line end (from an unclosed quote) stays one
// line, so the label keeps its depth.
TEST_F(LabelTest, ALogoLineWithLineEndsStaysOneLine) {
  // Every CR and LF becomes a space, two for each pair, while other control bytes in the user's
  // logo are left alone. A real line end here would add a line and push the summary down.
  run.logo[1] = "AB\r\nCD\r\nEF";
  run.logo[2] = "\n\rG";
  Choose(kFx, 2, 1);
  const std::string stream = Print();
  EXPECT_EQ(Depth(stream), StatedDepth(kFx, 2, 1));
  EXPECT_NE(stream.find("AB  CD  EF\r\n  G\r\n"), std::string::npos);
}

TEST_F(LabelTest, ShortLibraryCodeKeepsTheSummaryInPlace) {
  // An empty code still takes its 11 columns, so "Files" begins where it does after GAMES1.
  run.label.library_code = "";
  EXPECT_EQ(SummaryLines(run)[0], "           Files  37 Bytes:1,457,664 Total");
}

TEST_F(LabelTest, StatusLineForEveryStyle) {
  // The files given here are three to a row, and the number depends on the size as well as the
  // style: style 5 holds 42 on this size and 69 on the next.
  const std::pair<int, std::string> fx_two_inch[] = {
      {1, "Printing Logo + 3 lines of Notes + 12 files (max)"},
      {2, "Printing Large Logo + 5 lines of Notes (max)"},
      {3, "Printing Logo + 21 files (max)"},
      {4, "Printing 4 lines of Notes + 27 files (max)"},
      {5, "Printing 42 files (max)"},
      {6, "Printing Notes only"},
  };
  for (const auto& [style, status] : fx_two_inch) {
    Choose(kFx, 2, style);
    EXPECT_EQ(run.label.status_line, status) << style;
  }
  Choose(kFx, 3, 5);
  EXPECT_EQ(run.label.status_line, "Printing 69 files (max)");
}

// Numbers differ between printers for the same size and style. The last case ties rows to files:
// 10 rows of three give max_files 30.
TEST_F(LabelTest, LayoutFromTheLoadedTables) {
  Choose(kLq, 2, 2);
  EXPECT_EQ(run.layout.logo_lines, 6);
  EXPECT_EQ(run.layout.note_lines, 3);
  EXPECT_EQ(run.layout.file_rows, 0);
  EXPECT_EQ(run.layout.spacer_lines, 2);
  Choose(kFx, 4, 2);
  EXPECT_EQ(run.layout.logo_lines, 18);
  EXPECT_EQ(run.layout.note_lines, 9);
  Choose(kLq, 4, 1);
  EXPECT_EQ(run.layout.file_rows, 10);
  EXPECT_EQ(run.layout.max_files, 30);
  EXPECT_EQ(run.layout.spacer_lines, 5);
}

TEST_F(LabelTest, StartingTitleAndLibraryCode) {
  run.label.plain_title = "untouched";
  run.notes[10] = "LIB0042XYZ";
  InitLabelContent(run, std::string(12, ' '));
  EXPECT_EQ(run.label.title, "<- Unnamed Disk ->");
  EXPECT_EQ(run.label.library_code, "LIB004");
  EXPECT_EQ(run.label.plain_title, "untouched");

  run.notes[10] = "";
  InitLabelContent(run, "GAMES       ");
  EXPECT_EQ(run.label.title, "GAMES       ");
  EXPECT_EQ(run.label.library_code, "");
}

}  // namespace
}  // namespace vep::label
