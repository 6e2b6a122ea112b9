// The whole program as a user walks it, from start-up to the closing screen,
// on the virtual clock over fixture diskettes.

#include "support/program_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/prints_as.h"

namespace vep::test {
namespace {

const std::string kWorkTitle = "WORKDISK          ";

// A file row: three names in 13 cells, each with its separator and a blank,
// cut to the 42 characters of a label line.
std::string FileRow(std::initializer_list<const char*> names) {
  std::string row;
  for (const char* name : names) {
    std::string cell = name;
    cell.resize(13, ' ');
    row += cell + "\xB3 ";
  }
  return row.substr(0, 42);
}

// The first two file rows of disk A, which tell the sort and stack settings
// apart.
const std::string kSortedStacked[] = {FileRow({"BUDGET  .WK1", "MAIN    .C", "THISDISK.TXT"}),
                                      FileRow({"LETTER  .TXT", "REPORT  .DOC", ""})};
const std::string kUnsortedStacked[] = {FileRow({"REPORT  .DOC", "THISDISK.TXT", "MAIN    .C"}),
                                        FileRow({"LETTER  .TXT", "BUDGET  .WK1", ""})};
const std::string kUnsortedUnstacked[] = {FileRow({"REPORT  .DOC", "LETTER  .TXT", "THISDISK.TXT"}),
                                          FileRow({"BUDGET  .WK1", "MAIN    .C", ""})};

TEST_F(ProgramFlowTest, TheTypicalJobFromStartUpToTheClosingScreen) {
  const std::string set_up = kSkipPerforationOff + PrinterSetUp(23, 12);
  keys().Then([this] {
    ExpectSizeMenu();
    EXPECT_EQ(t.printed, kSkipPerforationOff);
  });
  Pick(3).Then([this, set_up] {
    EXPECT_EQ(t.Text(7, 16, 17), " 2 7/8 Wraparound");  // the size box, slid aside
    ExpectDriveMenu();
    EXPECT_EQ(t.printed, set_up);
  });
  Pick(1).Then([this] {
    EXPECT_EQ(t.Text(13, 17, 19), "    5 File(s) Found");
    EXPECT_EQ(t.Text(14, 19, 21), "  1 Directories Found");
    EXPECT_EQ(t.Text(16, 11, 29), "  1,457,664 Total Disk Space ");
    ExpectStyleMenu();
  });
  Pick(1).Then([this] {
    EXPECT_EQ(t.Text(4, 24, 38), " What TITLE do you want on the Label? ");
    EXPECT_EQ(t.Text(6, 14, 54), " Printing  2 7/8 Wraparound with Logo + Notes + Files ");
    EXPECT_EQ(t.Text(8, 15, 45), "The name of the disk in Drive A: is WORKDISK ");
    EXPECT_EQ(t.Text(10, 51, 18), "WORKDISK          ");
    EXPECT_EQ(t.screen().Row(), 10);
    EXPECT_EQ(t.screen().Column(), 51);
    EXPECT_TRUE(t.screen().CursorVisible());
  });
  keys().Enter().Then([this] {
    EXPECT_EQ(t.Text(10, 15, 54), "The label TITLE for this disk is :  " + kWorkTitle);
    EXPECT_EQ(t.Attr(10, 51), 0x70);
    EXPECT_EQ(t.Text(12, 15, 40), "Is this the TITLE you want to use? (Y/N)");
  });
  keys().Enter().Enter().Then([this] {
    EXPECT_EQ(t.Text(14, 15, 45), "Do you want a library reference on the label?");
    EXPECT_EQ(t.Text(16, 15, 52), "Use what 6 Alphanumeric characters ?          LIB042");
  });
  keys().Enter().Then(
      [this] { EXPECT_EQ(t.Text(18, 15, 39), "Is this the CODE you want to use? (Y/N)"); });
  keys().Enter().Then([this] {
    EXPECT_EQ(t.Text(4, 22, 40), "  What NOTES do you want on the Label?  ");
    EXPECT_EQ(t.Text(6, 22, 10), " Drive A: ");
    EXPECT_EQ(t.Text(6, 33, 20), " " + kWorkTitle + " ");
    EXPECT_EQ(t.Text(6, 54, 8), " LIB042 ");
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(t.Text(8 + i, 21, 24), (kDiskANotes[i - 1] + std::string(24, ' ')).substr(0, 24));
    }
    EXPECT_EQ(t.Text(13, 19, 1), "\xC8");  // four lines for this label, no fifth
    EXPECT_EQ(t.screen().Row(), 9);
  });
  AcceptNotes(4).Then([this, set_up] {
    EXPECT_EQ(t.Text(8, 17, 49), "Printing Logo + 4 lines of Notes + 39 files (max)");
    EXPECT_EQ(t.Text(10, 17, 44), "How many labels do you want to print? (1-99)");
    EXPECT_EQ(t.printed, set_up);
  });
  keys().Type("2").Enter().Then([this] {
    EXPECT_EQ(t.Text(10, 61, 3), " 2 ");
    EXPECT_EQ(t.Attr(10, 62), 0x34);
    EXPECT_EQ(t.Text(12, 17, 48), "Is one label for the original Master Disk? (Y/N)");
  });
  keys().Type("y").Then([this, set_up] {
    EXPECT_EQ(t.Text(15, 25, 30), "  If the labels are lined up  ");
    EXPECT_EQ(t.Text(17, 25, 30), "    Hit ANY KEY to continue   ");
    EXPECT_EQ(t.Attr(17, 30), 0xCE);  // blinking yellow on red
    EXPECT_EQ(t.printed, set_up + kPaperOutDetectOff);
  });
  const std::string master = ComposeLabel(Drives(), "A:*.*", 3, 1, Title("  M"));
  const std::string copy = ComposeLabel(Drives(), "A:*.*", 3, 1, Title("  *"));
  const std::string job = set_up + kPaperOutDetectOff + kFxTextMode + master + copy;
  keys().Type("x").Then([this, job] {
    EXPECT_EQ(t.Text(15, 15, 52), "Would you like to print more Labels for this disk ? ");
    EXPECT_EQ(t.Text(15, 67, 1), "N");
    EXPECT_THAT(t.printed, PrintsAs(job));
  });
  keys().Enter().Then([this] {
    EXPECT_EQ(t.Text(17, 15, 51), "Would you like to print Labels for a different disk");
    EXPECT_EQ(t.Attr(15, 67), 0x34);
  });
  keys().Enter();
  QuitAfterAnyKey();
  RunProgram();

  EXPECT_THAT(t.printed, PrintsAs(job + kResetPrinter));
  // The parts of each label, as the user will read them on the label stock.
  EXPECT_EQ(FormFeeds(t.printed), 2);
  EXPECT_EQ(Occurrences(t.printed, kTitleOn + "WORKDISK            M\r\n"), 1);
  EXPECT_EQ(Occurrences(t.printed, kTitleOn + "WORKDISK            *\r\n"), 1);
  EXPECT_LT(t.printed.find("            M\r\n"), t.printed.find("            *\r\n"));
  EXPECT_EQ(Occurrences(t.printed, "03-15-1988           WORKDISK            M\r\n"), 1);
  EXPECT_EQ(Occurrences(t.printed, kSortedStacked[0] + "\r\n"), 2);
  EXPECT_EQ(Occurrences(t.printed, kSortedStacked[1] + "\r\n"), 2);
  EXPECT_EQ(Occurrences(t.printed, "LIB042     Files   5 Bytes:1,457,664 Total\r\n"), 2);
  EXPECT_EQ(Occurrences(t.printed, "03-15-1988 Dirs    1       1,451,520 Free\r\n"), 2);
  EXPECT_EQ(Occurrences(t.printed, "LOGO LINE 09\r\n"), 2);
  EXPECT_EQ(Occurrences(t.printed, "LOGO LINE 10"), 0);
  EXPECT_EQ(Occurrences(t.printed, "Fourth note line\r\n"), 2);
  EXPECT_EQ(Occurrences(t.printed, "Fifth note line"), 0);
}

// A command tail that presets menus skips them, once: backing out shows each.
struct PresetCase {
  const char* tail;
  int page_length;
  // Checks the first screen that waits for a key, then the keys from there to
  // the style menu.
  std::function<void(ProgramFlowTest&)> first_screen;
  const char* to_style_menu;
  // The first two file rows, which tell the sort and stack settings apart.
  std::string row1;
  std::string row2;
};

class PresetTest : public ProgramFlowTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTest, PresetMenusAreSkippedOnceAndShownInFullAfterwards) {
  const PresetCase& c = GetParam();
  keys().Then([this, &c] { c.first_screen(*this); }).Type(c.to_style_menu).Then([this] {
    ExpectStyleMenu();
  });
  Pick(7).Then([this, &c] {
    EXPECT_EQ(t.Text(1, 6, 27), " Files shown on the Label: ");
    EXPECT_EQ(t.Text(1, 35, 42), c.row1);
    EXPECT_EQ(t.Text(2, 35, 42), c.row2);
  });
  keys().Type("k").Then([this] { ExpectStyleMenu(); });
  keys().Esc().Then([this] { ExpectDriveMenu(); });
  keys().Esc().Then([this] { ExpectSizeMenu(); });
  keys().Esc();
  QuitAfterAnyKey();
  RunProgram(c.tail);
  EXPECT_THAT(t.printed,
              PrintsAs(kSkipPerforationOff + PrinterSetUp(c.page_length, 12) + kResetPrinter));
}

// A preset drive that holds nothing restarts the program once; the run after
// it asks for the drive, the other presets still applying.
TEST_F(ProgramFlowTest, APresetDriveThatHoldsNothingIsAskedForAfterTheRestart) {
  t.pc->dos().InsertDiskette(pc::Dos::kDriveB, "");
  const std::string start = kSkipPerforationOff + PrinterSetUp(16, 12);
  keys()
      .Then([this] { EXPECT_EQ(t.Text(15, 23, 35), "Disk is blank or Drive door is open"); })
      .Esc()
      .Then([this, start] {
        EXPECT_EQ(t.Text(5, 16, 17), " 2 in. Flat Label");  // the size preset, applied again
        ExpectDriveMenu();
        EXPECT_EQ(t.printed, start + start);
      });
  keys().Esc().Then([this] { ExpectSizeMenu(); });
  keys().Esc();
  QuitAfterAnyKey();
  RunProgram("/F1B");
}

INSTANTIATE_TEST_SUITE_P(
    Tails, PresetTest,
    ::testing::Values(
        // Size 2, drive A, unsorted and unstacked, style 3: the title dialog at once.
        PresetCase{"/F2AU3", 16,
                   [](ProgramFlowTest& f) {
                     EXPECT_EQ(f.t.Text(6, 14, 54),
                               " Printing  2 in. Wraparound with    Logo  + Files     ");
                   },
                   "\x1B", kUnsortedUnstacked[0], kUnsortedUnstacked[1]},
        // Size 1, drive A, unsorted, style 9 capped to 7: View Files after the survey.
        PresetCase{"/F1AX9", 16,
                   [](ProgramFlowTest& f) {
                     EXPECT_EQ(f.t.Text(1, 6, 27), " Files shown on the Label: ");
                     EXPECT_EQ(f.t.Text(4, 6, 28), "Logo, Notes & Files_________");
                     EXPECT_EQ(f.t.Text(9, 9, 25), "Logo and Files___________");
                     EXPECT_EQ(f.t.Text(11, 12, 22), "Notes and Files_______");
                     EXPECT_EQ(f.t.Text(16, 15, 19), "Files only_________");
                   },
                   "k", kUnsortedStacked[0], kUnsortedStacked[1]},
        // Size 3 and drive A: the style menu follows the survey.
        PresetCase{"/F3A", 23,
                   [](ProgramFlowTest& f) {
                     EXPECT_EQ(f.t.Text(7, 16, 11), " 2 7/8 Wrap");
                     EXPECT_EQ(f.t.Text(13, 17, 19), "    5 File(s) Found");
                     f.ExpectStyleMenu();
                   },
                   "", kSortedStacked[0], kSortedStacked[1]}),
    [](const ::testing::TestParamInfo<PresetCase>& p) {
      return std::string(p.param.tail + 1);  // the tail without its "/"
    });

TEST_F(ProgramFlowTest, EscStepsBackOneScreenAtEveryPoint) {
  Pick(2);
  Pick(1);
  Remember();
  // Title: a changed title is dropped with Esc, the style menu stands over the
  // survey screen again, and F1 is off there.
  Pick(1).Ext(pc::scan::kAltC).Type("CHANGED").Esc();
  Unchanged("the style menu over the survey screen");
  keys().F(1);
  Unchanged("F1 is off at the style menu");
  // The title starts from the disk again.
  Pick(1).Then([this] { EXPECT_EQ(t.Text(10, 51, 18), "WORKDISK          "); });
  // Notes: Esc goes back to the title dialog, the padded title kept, with
  // the title's help page.
  AcceptTitleAndCode().Esc().Then([this] {
    EXPECT_EQ(t.Text(4, 24, 38), " What TITLE do you want on the Label? ");
    EXPECT_EQ(t.Text(10, 51, 18), kWorkTitle);
    EXPECT_EQ(t.screen().Row(), 10);
  });
  HelpOver("the disk being read. You are limited to eighteen",
           "     Esc takes you back to label type menu");
  // Copies: Esc goes back to the notes dialog.
  AcceptTitleAndCode();
  AcceptNotes(3).Esc().Then([this] {
    EXPECT_EQ(t.Text(4, 22, 40), "  What NOTES do you want on the Label?  ");
    EXPECT_EQ(t.screen().Row(), 9);
    EXPECT_EQ(t.screen().Column(), 21);
  });
  // The printer prompt: Esc asks for the copies again, nothing printed yet.
  AcceptNotes(3).Type("1").Enter().Type("n").Esc().Then([this] {
    EXPECT_EQ(t.Text(10, 17, 44), "How many labels do you want to print? (1-99)");
    EXPECT_EQ(t.Text(15, 25, 30), std::string(30, ' '));
    EXPECT_THAT(t.printed,
                PrintsAs(kSkipPerforationOff + PrinterSetUp(16, 12) + kPaperOutDetectOff));
  });
  // One label (the count offered is the 1 given before), then Esc at the
  // more-labels question: the drive menu, F1 off.
  keys().Enter().Type("n").Type("x").Then([this] {
    EXPECT_EQ(FormFeeds(t.printed), 1);
    EXPECT_EQ(Occurrences(t.printed, kTitleOn + kWorkTitle + "  *\r\n"), 1);
  });
  keys().Esc().Then([this] { ExpectDriveMenu(); });
  Remember();
  keys().F(1);
  Unchanged("F1 is off at the drive menu");
  // Esc while the first of three labels prints stops the job after it. The
  // 3 typed over the count offered fills the field and is taken at once.
  Pick(1);
  Pick(1);
  AcceptTitleAndCode();
  AcceptNotes(3).Type("3").Type("n").Then([this] { KeyAfterBytes(200, pc::Key::Char(27)); });
  auto stopped = std::make_shared<bool>(false);
  t.display.on_wait = [this, stopped](const pc::TextScreen&) {
    if (t.Text(18, 26, 31) == " Printing Operation Terminated ") *stopped = true;
  };
  keys().Type("x").Then([this, stopped] {
    EXPECT_TRUE(*stopped);
    ExpectDriveMenu();
    EXPECT_EQ(FormFeeds(t.printed), 2);
  });
  keys().Esc().Then([this] { ExpectSizeMenu(); });
  keys().Esc();
  QuitAfterAnyKey();
  RunProgram();
  EXPECT_EQ(FormFeeds(t.printed), 2);
}

// Esc at the copies question keeps the number typed: back through the notes,
// the field shows it and Enter prints that many.
TEST_F(ProgramFlowTest, TheCopiesTypedBeforeEscAreInTheFieldAfterTheNotes) {
  Pick(2);
  Pick(1);
  Pick(1);
  AcceptTitleAndCode();
  AcceptNotes(3).Type("3").Esc().Then(
      [this] { EXPECT_EQ(t.Text(4, 22, 40), "  What NOTES do you want on the Label?  "); });
  AcceptNotes(3).Then([this] {
    EXPECT_EQ(t.Text(10, 17, 44), "How many labels do you want to print? (1-99)");
    EXPECT_EQ(t.Text(10, 62, 2), " 3");
  });
  PrintCopies("\r", "n").Then([this] { EXPECT_EQ(FormFeeds(t.printed), 3); });
  keys().Enter().Enter();
  QuitAfterAnyKey();
  RunProgram();
}

TEST_F(ProgramFlowTest, MoreLabelsForTheSameDiskAskTheCopiesAgainAndReplaceTheMark) {
  Pick(2);
  Pick(1);
  Pick(5);  // Only Files: no notes
  AcceptTitleAndCode();
  PrintCopies("2\r", "y").Type("y").Then([this] {
    EXPECT_EQ(t.Text(10, 17, 44), "How many labels do you want to print? (1-99)");
    EXPECT_EQ(t.Text(10, 62, 2), " 2");  // the count of the last job is offered
    EXPECT_EQ(FormFeeds(t.printed), 2);
  });
  // A digit typed over the offered count fills the field and is taken at
  // once. All three copies print though two were printed before.
  keys().Type("3").Type("y").Type("x").Then([this] {
    EXPECT_EQ(FormFeeds(t.printed), 5);
    EXPECT_EQ(Occurrences(t.printed, kTitleOn + kWorkTitle + "  M\r\n"), 2);
    EXPECT_EQ(Occurrences(t.printed, kTitleOn + kWorkTitle + "  *\r\n"), 3);
    EXPECT_EQ(Occurrences(t.printed, "*  M"), 0);
    EXPECT_EQ(Occurrences(t.printed, "*  *"), 0);
  });
  keys().Enter().Enter();
  QuitAfterAnyKey();
  RunProgram();
}

TEST_F(ProgramFlowTest, MoreLabelsForADifferentDiskSurveyItAfreshWithoutTheOldNotes) {
  Pick(2);
  Pick(1);
  Pick(4);  // Notes + Files
  AcceptTitleAndCode().Then([this] { EXPECT_EQ(t.Text(9, 21, 24), "Quarterly figures, draft"); });
  AcceptNotes(4);
  PrintCopies("1\r", "n").Enter().Type("y").Then([this] { ExpectDriveMenu(); });
  Pick(2).Then([this] {
    EXPECT_EQ(t.Text(13, 17, 19), "    2 File(s) Found");
    EXPECT_EQ(t.Text(14, 19, 21), "  0 Directories Found");
    ExpectStyleMenu();
  });
  Pick(4).Then(
      [this] { EXPECT_EQ(t.Text(8, 15, 45), "The name of the disk in Drive B: is OTHERDISK"); });
  keys().Enter().Enter().Enter().Then([this] {
    EXPECT_EQ(t.Text(16, 61, 6), "      ");  // no notes file, no library code
  });
  keys().Enter().Enter().Then([this] {
    EXPECT_EQ(t.Text(6, 22, 10), " Drive B: ");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(t.Text(8 + i, 20, 44), std::string(44, ' '));
  });
  AcceptNotes(4);
  PrintCopies("1", "n").Enter().Enter();
  QuitAfterAnyKey();
  RunProgram();
  EXPECT_EQ(Occurrences(t.printed, "Quarterly figures"), 1);
  EXPECT_EQ(Occurrences(t.printed, FileRow({"GAME    .DAT", "GAME    .EXE", ""}) + "\r\n"), 1);
  EXPECT_EQ(Occurrences(t.printed, kTitleOn + "OTHERDISK           *\r\n"), 1);
}

TEST_F(ProgramFlowTest, APrinterOffForTheWholeJobStopsNothing) {
  t.printer->refuse_from = 0;
  Pick(4);
  Pick(1);
  Pick(1);
  AcceptTitleAndCode();
  AcceptNotes(4);
  PrintCopies("2\r", "n").Then([this] {
    EXPECT_EQ(t.Text(15, 15, 52), "Would you like to print more Labels for this disk ? ");
  });
  keys().Enter().Enter();
  QuitAfterAnyKey();
  RunProgram();
  EXPECT_TRUE(t.printed.empty());
  EXPECT_GT(t.pc->printer().DroppedBytes(), 0u);
}

}  // namespace
}  // namespace vep::test
