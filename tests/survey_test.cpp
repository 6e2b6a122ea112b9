/*
 * Runs the disk survey against small disk images built for each test and compares what it leaves
 * behind: screen text and colours, tones, clock, file list, laid-out rows, notes, and the current
 * drive and directories. Start has to come first in a test, because it creates the run that the
 * settings, keys and screen belong to; settings and keystrokes follow, and then SurveyDisk does
 * the work. Some later tests skip the walk and feed a hand-made entry to the row layout, or call
 * ReadDiskNotes directly in a chosen directory. Expected rows come from the same few string
 * helpers, so a change to the column layout has to be made there too.
 */
#include "disk/survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "disk/dos_services.h"
#include "disk/notes.h"
#include "disk/survey_data.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"
#include "support/test_run.h"
#include "text/print_using.h"
#include "ui/colours.h"

namespace vep {
namespace {

using test::Dir;
using test::File;
using test::FixtureImage;
using test::FixtureItem;

constexpr std::uint8_t kSurveyColours = 0x34;  // 4 on 3
constexpr std::uint8_t kTotalsColours = 0x30;  // 0 on 3
// About 0.0275 seconds. It is kept as a quotient because the beep test compares durations to
// within 1e-12, which a rounded decimal would miss.
constexpr double kBeepSeconds = 0.5 / 18.2;

// A name field of 13 characters as a label column shows it, with the
// box-drawing separator and a blank.
std::string Cell(std::string_view field) { return std::string(field) + "\xB3 "; }
const std::string kBlankCell = Cell(std::string(13, ' '));
// Three cells of 15 characters make 45, and the row keeps 42. The third column therefore loses its
// separator, its blank and the 13th character of its name field: 15 + 15 + 12.
std::string Row(const std::string& a, const std::string& b, const std::string& c) {
  return (a + b + c).substr(0, 42);
}
// Built from kBlankCell, so it must stay below it: globals in one source file are initialised in
// the order they are defined.
const std::string kBlankRow = Row(kBlankCell, kBlankCell, kBlankCell);

// "F0001.TXT" and so on, spread over directories D01, D02, ... in the root
// (a diskette's root holds at most 224 entries).
std::vector<FixtureItem> ManyFiles(int count, int per_directory) {
  // Files are numbered through all directories without restarting. With 150 per directory, file
  // 150 is D01/F0150.TXT and file 151 is D02/F0151.TXT. The zero padding needs numbers of at most
  // four digits, since 4 - n.size() is unsigned and would wrap.
  std::vector<FixtureItem> items;
  for (int i = 1; i <= count; ++i) {
    const int d = (i - 1) / per_directory + 1;
    const std::string dir = (d < 10 ? "D0" : "D") + std::to_string(d);
    // The directory goes into the list just ahead of its first file, so that its files always
    // follow it.
    if ((i - 1) % per_directory == 0) items.push_back(Dir(dir));
    const std::string n = std::to_string(i);
    items.push_back(File(dir + "/F" + std::string(4 - n.size(), '0') + n + ".TXT"));
  }
  return items;
}

// Gives five characters, F and four digits. Callers add three blanks and ".TXT " to reach the 13
// of a name field.
std::string FileName(int i) {
  const std::string n = std::to_string(i);
  return "F" + std::string(4 - n.size(), '0') + n;
}

// Sets up the drives and reads the results back for the tests below. Members are destroyed in
// reverse order, so the run goes first, then the image watcher, and the temporary folder last,
// while nothing needs its files any more.
class SurveyTest : public ::testing::Test {
 protected:
  // A: holds the image, C: is a folder of its own; the image's path.
  std::string Start(const FixtureImage& image) {
    const std::string a = Image(image);
    Start(test::TestDrives{a, "", Home()});
    return a;
  }
  // Replaces any earlier run, which lets a loop call it once per case. Settings changed before the
  // call are lost with the old run, so each test sets its own afterwards; DriveSpec starts out
  // pointing at A:.
  void Start(const test::TestDrives& drives) {
    tr_ = std::make_unique<test::TestRun>(drives);
    run().settings.DriveSpec = "A:*.*";
  }
  // Each image gets a name of its own, so every one is checked when the test ends.
  std::string Image(const FixtureImage& image) {
    // The counter is not reset by Start, so a test with several cases builds disk0.img, disk1.img
    // and so on side by side.
    const std::string name = "disk" + std::to_string(images_++) + ".img";
    return unchanged_.Watch(test::BuildImage(image, dir_.path(), name));
  }
  // Can be called repeatedly, as create_directories accepts folders that already exist. SUB gives
  // drive C: a directory other than the root, so that a test can tell whether the survey came back
  // to it.
  std::string Home() {
    std::filesystem::create_directories(dir_ / "home/SUB");
    return dir_ / "home";
  }

  vep::Run& run() { return tr_->run; }
  test::TestPc& t() { return tr_->t; }

  // The names in the file list, slot 1 to the last one filled.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // The count can be larger than the list: 800 files found still leave only the slots of
    // file_list to read.
    const int listed = std::min(run().summary.file_count, kFileListSlots);
    for (int i = 1; i <= listed; ++i) {
      std::string name(EntryText(run().file_list[static_cast<std::size_t>(i)]).substr(0, 12));
      // Strips the padding. For an all-blank name find_last_not_of returns npos, and adding 1
      // wraps to 0, so the whole string is erased.
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
    return names;
  }
  // Compares with kBlankRow, which contains \xB3, so the result means something only while
  // SeparatorChar keeps its starting value. Row 0 is left out because rows are filled from 1.
  int BlankRows() {
    int blank = 0;
    for (int k = 1; k <= kFileRows; ++k)
      blank += run().file_rows[static_cast<std::size_t>(k)] == kBlankRow;
    return blank;
  }

  test::TempDir dir_;
  test::UnchangedImages unchanged_;
  int images_ = 0;
  std::unique_ptr<test::TestRun> tr_;
};

TEST_F(SurveyTest, MessagesAndTotalsAtTheirPlacesAndColours) {
  Start(FixtureImage({File("A.TXT", "aaa"), File("THISDISK.TXT", "Games\r\n"), Dir("SUB"),
                      File("SUB/B.TXT", "bb")}));
  disk::SurveyDisk(run());
  struct Place {
    int row, col;
    std::string text;
    std::uint8_t attr;
  };
  // The free figure is 2,048 below the total: A.TXT, THISDISK.TXT, SUB and SUB/B.TXT each occupy
  // one 512-byte cluster, and 4 x 512 = 2,048. Adding an item to the image changes this figure as
  // well as the counts.
  const Place places[] = {
      {25, 31, "Press F10 to Quit", 0x1E},
      {6, 48, "Searching Disk", kSurveyColours},
      {8, 48, "Sorting Files", kSurveyColours},
      {10, 48, "Arranging Files", kSurveyColours},
      {12, 48, "Stacking Files", kSurveyColours},
      {14, 48, "Reading Disk Notes", kSurveyColours},
      {13, 17, "    3 File(s) Found", kTotalsColours},
      {14, 19, "  1 Directories Found", kTotalsColours},
      {15, 11, "  1,455,616 Disk Bytes Free ", kTotalsColours},
      {16, 11, "  1,457,664 Total Disk Space ", kTotalsColours},
  };
  for (const Place& p : places) {
    const int length = static_cast<int>(p.text.size());
    EXPECT_EQ(t().Text(p.row, p.col, length), p.text) << p.row;
    // The colour is checked cell by cell, so a message that is only partly in the right colour
    // fails.
    for (int c = p.col; c < p.col + length; ++c)
      EXPECT_EQ(t().Attr(p.row, c), p.attr) << p.row << "," << c;
  }
  EXPECT_EQ(t().screen().Row(), 18);
  EXPECT_EQ(t().screen().Column(), 31);
  EXPECT_EQ(run().summary.drive_letter, "A");
  EXPECT_EQ(run().summary.file_count, 3);
  EXPECT_EQ(run().summary.directory_count, 1);
  EXPECT_EQ(run().notes[1], "Games");
  // One second before the drive is put back, one at the end; sound is off.
  EXPECT_NEAR(t().clock.Now(), 2.0, 1e-9);
  EXPECT_TRUE(t().tones.tones.empty());
}

TEST_F(SurveyTest, TheSettingsChooseTheMessages) {
  struct Case {
    bool sort, stack;
    const char* sorting;
    const char* stacking;
  };
  // Each case switches one setting on and the other off, which shows that neither message depends
  // on the wrong setting. The shorter texts are padded to the length of the longer ones, so the
  // cells behind them must be blank.
  const Case cases[] = {
      {true, false, "Sorting Files      ", "Files Not Stacked"},
      {false, true, "Files left unsorted", "Stacking Files   "},
  };
  for (const Case& c : cases) {
    Start(FixtureImage({File("A.TXT")}));
    run().settings.SortFiles = c.sort;
    run().settings.StackFiles = c.stack;
    disk::SurveyDisk(run());
    EXPECT_EQ(t().Text(8, 48, 19), c.sorting);
    EXPECT_EQ(t().Text(12, 48, 17), c.stacking);
    EXPECT_EQ(t().Text(14, 48, 18), "No Notes on Disk  ");
    EXPECT_EQ(t().Attr(14, 48), kSurveyColours);
  }
}

TEST_F(SurveyTest, SoundPromptsBeepAtEachStep) {
  Start(FixtureImage({File("A.TXT")}));
  run().settings.SoundPrompts = true;
  disk::SurveyDisk(run());
  // Searching, sorting, arranging, before the notes, the notes, the end.
  ASSERT_EQ(t().tones.tones.size(), 6u);
  for (const pc::Tone& tone : t().tones.tones) {
    EXPECT_EQ(tone.hz, 2500);
    EXPECT_NEAR(tone.seconds, kBeepSeconds, 1e-12);
  }
}

TEST_F(SurveyTest, AFullSurveyPutsDriveAndDirectoryBack) {
  const std::string b = Image(FixtureImage({Dir("DOCS"), File("DOCS/B1.TXT"), File("B2.TXT")}));
  Start(test::TestDrives{Image(FixtureImage({File("A.TXT")})), b, Home()});
  run().settings.DriveSpec = "B:*.*";
  // With sorting on, B1.TXT would come first whatever the walk did. Unsorted, B2.TXT in front
  // shows that the walk began at the root, although the current directory of B: was DOCS.
  run().settings.SortFiles = false;
  // Each drive has a current directory of its own. This call moves B: and leaves C: the current
  // drive, so the next one, which names no drive, moves C: to SUB.
  ASSERT_TRUE(disk::ChangeDirectory(run(), "B:\\DOCS"));
  ASSERT_TRUE(disk::ChangeDirectory(run(), "\\SUB"));
  disk::SurveyDisk(run());
  EXPECT_EQ(Names(), (std::vector<std::string>{"B2.TXT", "B1.TXT"}));
  EXPECT_EQ(run().summary.drive_letter, "B");
  EXPECT_EQ(disk::CurrentDrive(run()), 'C');
  EXPECT_EQ(disk::CurrentDirectory(run(), ""), "SUB");
  EXPECT_EQ(disk::CurrentDirectory(run(), "B"), "DOCS");
  EXPECT_EQ(disk::CurrentDirectory(run(), "A"), "");
}

TEST_F(SurveyTest, UnsortedTheWalkIsDepthFirstWithADirectorysOwnFilesFirst) {
  // SUB/C2.TXT comes after the directory DEEP on purpose. It must still be listed before
  // DEEP/D.TXT, which holds only if a directory's files are all taken before any subdirectory is
  // entered.
  Start(FixtureImage({Dir("SUB"), File("SUB/C.TXT"), Dir("SUB/DEEP"), File("SUB/DEEP/D.TXT"),
                      File("SUB/C2.TXT"), File("B.TXT"), File("A.TXT"), Dir("OTHER"),
                      File("OTHER/E.TXT")}));
  run().settings.SortFiles = false;
  disk::SurveyDisk(run());
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"B.TXT", "A.TXT", "C.TXT", "C2.TXT", "D.TXT", "E.TXT"}));
  EXPECT_EQ(run().summary.directory_count, 3);
}

TEST_F(SurveyTest, SortedByCharacterCodesAndSameNamesStandTogetherSmallerFirst) {
  Start(FixtureImage({File("X.TXT", std::string(12, 'x')), File("A.TXT"), File("B.TXT"), Dir("SUB"),
                      File("SUB/X.TXT", std::string(9, 'x')), File("SUB/A-B.TXT"), File("SUB/A")}));
  disk::SurveyDisk(run());
  // A blank (0x20) sorts below '-' (0x2D), and '-' below '.' (0x2E), hence A, A-B.TXT, A.TXT.
  // File-name order by letters alone would give something else.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"A", "A-B.TXT", "A.TXT", "B.TXT", "X.TXT", "X.TXT"}));
  // The size stands right-aligned in nine places from offset 13. Its first differing character is
  // a blank against the '1' of 12, so 9 sorts before 12 even when compared as text.
  EXPECT_EQ(EntryText(run().file_list[5]).substr(13, 9), "        9");
  EXPECT_EQ(EntryText(run().file_list[6]).substr(13, 9), "       12");
  // Slot 0 is unused, and sorting must not move an entry into it.
  EXPECT_EQ(run().file_list[0], FileEntry{});
}

TEST_F(SurveyTest, SevenFilesStackedDownTheColumnsOrAcrossTheRows) {
  std::vector<FixtureItem> items;
  for (int i = 1; i <= 7; ++i) items.push_back(File("F" + std::to_string(i) + ".TXT"));
  // The empty string at index 0 lets cells[i] stand for file i, matching the numbering of the file
  // list.
  std::vector<std::string> cells = {""};
  for (int i = 1; i <= 7; ++i) cells.push_back(Cell("F" + std::to_string(i) + "      .TXT "));
  struct Case {
    bool stack;
    std::vector<std::string> rows;
  };
  // Seven files in three columns need three rows. Stacked, each column is filled downwards, giving
  // 1 4 7, 2 5 and 3 6; otherwise each row is filled first, giving 1 2 3, 4 5 6 and 7.
  const Case cases[] = {
      {true,
       {Row(cells[1], cells[4], cells[7]), Row(cells[2], cells[5], kBlankCell),
        Row(cells[3], cells[6], kBlankCell)}},
      {false,
       {Row(cells[1], cells[2], cells[3]), Row(cells[4], cells[5], cells[6]),
        Row(cells[7], kBlankCell, kBlankCell)}},
  };
  for (const Case& c : cases) {
    Start(FixtureImage(items));
    run().settings.StackFiles = c.stack;
    disk::SurveyDisk(run());
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      EXPECT_EQ(run().file_rows[k + 1], c.rows[k]) << "row " << k + 1 << " stack " << c.stack;
    }
    EXPECT_EQ(BlankRows(), kFileRows - 3);
    EXPECT_EQ(run().file_rows[0], "");
  }
}

TEST_F(SurveyTest, TheRowShowsNamesWithTheDotInTheNinthPlace) {
  Start(FixtureImage({File("README.TXT"), File("A.B"), File("NOEXT")}));
  run().settings.SortFiles = false;
  run().settings.SeparatorChar = '|';
  disk::SurveyDisk(run());
  EXPECT_EQ(run().file_rows[1], "README  .TXT | A       .B   | NOEXT       ");
  // An empty row still shows both separators: 13 blanks, the separator, its blank plus 13 more,
  // the separator, its blank plus the 12 left by the cut to 42.
  EXPECT_EQ(run().file_rows[2],
            std::string(13, ' ') + "|" + std::string(14, ' ') + "|" + std::string(13, ' '));
}

// The first name cell of the file rows when entry, filled with blanks, is
// the one file listed.
std::string NameCell(std::string_view entry, std::uint8_t separator) {
  test::TestRun r;
  r.run.settings.SeparatorChar = separator;
  r.run.summary.file_count = 1;
  // Blanks replace the slot's initial contents, so an entry shorter than the slot is padded as a
  // real one would be. The copy below has no length check of its own, so entry must fit the slot.
  r.run.file_list[1].fill(' ');
  std::copy(entry.begin(), entry.end(), r.run.file_list[1].begin());
  SurveyResult result;
  result.file_count = 1;
  // Handing over a finished result lays out the rows without walking a disk, which allows entries
  // no DOS directory could contain.
  disk::SurveyData(r.run).Walked(result);
  // 13 characters of name, the separator and a blank. A single file lands in the first cell
  // whichever way files are stacked.
  return r.run.file_rows[1].substr(0, 15);
}

TEST(NameCell, TheDotMovesToTheNinthPlace) {
  struct Case {
    const char* name;
    const char* cell;
  };
  const Case cases[] = {
      {"A.B", "A       .B   \xB3 "},          {"README.TXT", "README  .TXT \xB3 "},
      {"ABCDEFGH.IJK", "ABCDEFGH.IJK \xB3 "}, {"ABCDEFGH", "ABCDEFGH     \xB3 "},
      {"NOEXT", "NOEXT        \xB3 "},        {"X.Y-Z", "X       .Y-Z \xB3 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameCell(EntryText(disk::MakeFileEntry(c.name, 1234, 0x1234)), 179), c.cell)
        << c.name;
  }
  // With no dot to move, the field stays blank, but the separator is still drawn.
  EXPECT_EQ(NameCell("", '|'), std::string(13, ' ') + "| ");
}

// Only the first dot of the first nine places moves; one further on stays.
TEST(NameCell, OnlyTheFirstDotOfTheFirstNinePlacesMoves) {
  struct Case {
    const char* entry;
    const char* cell;
  };
  // AB.CDEFGHIJKLM has its dot in the third place: six blanks push it to the ninth, and the tail
  // is cut after CDEF, where the 13 characters are full. In ABCDEFGHI.J the dot is in the tenth
  // place and nothing moves. The second dot of A.B.C simply travels with the tail.
  const Case cases[] = {
      {"A.B.C", "A       .B.C |"},          {".TXT", "        .TXT |"},
      {"ABCDEFGHI.J", "ABCDEFGHI.J  |"},    {"AB.CDEFGHIJKLM", "AB      .CDEF|"},
      {"ABCDEFGH.IJKLM", "ABCDEFGH.IJKL|"}, {"A.", "A       .    |"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameCell(c.entry, '|'), std::string(c.cell) + " ") << c.entry;
  }
}

// Adds nothing but a suite name of its own, by which a test filter can pick or leave out the large
// images.
class CrowdedDiskTest : public SurveyTest {};

TEST_F(CrowdedDiskTest, From748To750FilesFillAll250Rows) {
  // 748 is the smallest count that needs 250 rows, since 249 rows of three hold 747. Row k shows
  // files k, k + 250 and k + 500, so with 748 files the last cells of rows 249 and 250 are blank.
  for (int files : {750, 749, 748}) {
    Start(FixtureImage(ManyFiles(files, 150)));
    disk::SurveyDisk(run());
    auto cell = [&](int i) { return i <= files ? Cell(FileName(i) + "   .TXT ") : kBlankCell; };
    EXPECT_EQ(BlankRows(), 0) << files;
    for (int k : {1, 249, 250}) {
      EXPECT_EQ(run().file_rows[static_cast<std::size_t>(k)],
                Row(cell(k), cell(k + 250), cell(k + 500)))
          << files << " files, row " << k;
    }
  }
}

TEST_F(CrowdedDiskTest, PastTheListsEndTheWalkGoesOnAndTheCountCountsEveryFile) {
  std::vector<FixtureItem> items = ManyFiles(800, 100);
  items.push_back(Dir("D08/LAST"));  // found only if the walk goes on after the list is full
  Start(FixtureImage(items));
  run().settings.SortFiles = false;
  disk::SurveyDisk(run());
  EXPECT_EQ(run().summary.file_count, 800);
  EXPECT_EQ(run().summary.directory_count, 9);
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 750u);
  // File 101 is the first one in D02, so it shows the list carrying on across directories; 750 is
  // the last to get a slot.
  for (int i : {1, 101, 750})
    EXPECT_EQ(names[static_cast<std::size_t>(i - 1)], FileName(i) + ".TXT");
  EXPECT_EQ(run().file_rows[250],
            Row(Cell("F0250   .TXT "), Cell("F0500   .TXT "), Cell("F0750   .TXT ")));
  EXPECT_EQ(t().Text(13, 17, 19), "  800 File(s) Found");
}

TEST_F(SurveyTest, OnlyAnEmptySubdirectoryIsNoBlankDisk) {
  Start(FixtureImage({Dir("EMPTY")}));
  // Returning normally is part of the check, since a disk taken for blank ends in RestartRequest.
  // The empty tone list confirms it, because that path sounds 250 Hz even with sound off.
  disk::SurveyDisk(run());
  EXPECT_EQ(t().Text(13, 17, 19), "    0 File(s) Found");
  EXPECT_EQ(t().Text(14, 19, 21), "  1 Directories Found");
  EXPECT_EQ(BlankRows(), kFileRows);
  EXPECT_TRUE(t().tones.tones.empty());
}

TEST_F(SurveyTest, NineLevelsDownIsCountedButNotWalked) {
  // The deepest path, L1/L2/.../L9, is only 26 characters long, so it is the depth that stops the
  // walk and not the length. Level 9 raises the directory count, but F9.TXT is never listed.
  std::vector<FixtureItem> items = {File("R.TXT")};
  std::string path;
  for (int level = 1; level <= 9; ++level) {
    path += (level > 1 ? "/L" : "L") + std::to_string(level);
    items.push_back(Dir(path));
    items.push_back(File(path + "/F" + std::to_string(level) + ".TXT"));
  }
  Start(FixtureImage(items));
  run().settings.SortFiles = false;
  disk::SurveyDisk(run());
  EXPECT_EQ(Names(), (std::vector<std::string>{"R.TXT", "F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT",
                                               "F5.TXT", "F6.TXT", "F7.TXT", "F8.TXT"}));
  EXPECT_EQ(run().summary.directory_count, 9);
  // Written where the cursor stood: the line after "Searching Disk".
  EXPECT_EQ(t().Text(7, 1, 16), "Too many levels ");
  EXPECT_EQ(t().Attr(7, 1), kSurveyColours);
  EXPECT_EQ(t().Text(8, 1, 15), std::string(15, ' '));
}

TEST_F(SurveyTest, APathLongerThanDosKeptIsStillWalkedOnce) {
  // The eighth name makes the path longer than the 63 characters DOS kept for
  // a current directory; the walk enters it once and nothing twice.
  std::vector<FixtureItem> items;
  // Each name has eight characters. Seven of them with six separators make 62, still within 63;
  // the eighth brings the path to 71. Eight levels is also as deep as the walk goes, so no message
  // about levels may appear.
  std::string path;
  for (int level = 1; level <= 8; ++level) {
    path += (level > 1 ? "/LEVELNO" : "LEVELNO") + std::to_string(level);
    items.push_back(Dir(path));
  }
  // Cutting at the last slash gives the level-7 directory, so there is one file on each side of
  // the 63-character limit. A directory walked twice would list its file twice.
  items.push_back(File(path.substr(0, path.rfind('/')) + "/SEVEN.TXT"));
  items.push_back(File(path + "/EIGHT.TXT"));
  Start(FixtureImage(items));
  disk::SurveyDisk(run());
  EXPECT_EQ(Names(), (std::vector<std::string>{"EIGHT.TXT", "SEVEN.TXT"}));
  EXPECT_EQ(run().summary.directory_count, 8);
  EXPECT_EQ(t().Text(7, 1, 15), std::string(15, ' '));
}

// Copying tools set the archive and read-only bits on directories too; only a
// hidden or system directory stays out of the walk.
TEST_F(SurveyTest, DirectoriesWithTheArchiveOrReadOnlyBitAreWalked) {
  // Every directory holds a file with a name of its own, so the list tells exactly which ones were
  // entered. HID and SYS are missing from the directory count as well.
  Start(FixtureImage({Dir("ARCH", "+a"), File("ARCH/IN.TXT"), Dir("RO", "+r +a"), File("RO/R.TXT"),
                      Dir("PLAIN"), File("PLAIN/P.TXT"), Dir("HID", "+h"), File("HID/H.TXT"),
                      Dir("SYS", "+s"), File("SYS/S.TXT")}));
  disk::SurveyDisk(run());
  EXPECT_EQ(Names(), (std::vector<std::string>{"IN.TXT", "P.TXT", "R.TXT"}));
  EXPECT_EQ(run().summary.directory_count, 3);
  EXPECT_EQ(run().summary.file_count, 3);
}

TEST_F(SurveyTest, EscDuringTheWalkEndsTheProgramWithDriveAndDirectoryBack) {
  Start(FixtureImage({File("A1.TXT"), File("A2.TXT"), File("A3.TXT"), File("A4.TXT"), Dir("DOCS"),
                      File("DOCS/D.TXT")}));
  // Both drives are moved off their roots first; otherwise a survey that stopped without restoring
  // anything could still pass.
  ASSERT_TRUE(disk::ChangeDirectory(run(), "A:\\DOCS"));
  ASSERT_TRUE(disk::ChangeDirectory(run(), "\\SUB"));
  // Each file copied takes one key: the first file takes "x", the second Esc.
  t().keys.Inject(pc::Key::Char('x'));
  t().keys.Inject(pc::Key::Char(pc::chr::kEsc));
  EXPECT_THROW(disk::SurveyDisk(run()), ProgramEnd);
  // The second file is already in its slot when its Esc ends the walk, so an entry is stored
  // before the key is acted on. Slot 3 shows that no further file was copied.
  EXPECT_EQ(EntryText(run().file_list[2]).substr(0, 6), "A2.TXT");
  EXPECT_EQ(run().file_list[3], FileEntry{});
  EXPECT_EQ(disk::CurrentDrive(run()), 'C');
  EXPECT_EQ(disk::CurrentDirectory(run(), ""), "SUB");
  EXPECT_EQ(disk::CurrentDirectory(run(), "A"), "DOCS");
}

TEST_F(SurveyTest, NothingFoundTonesAsksForAKeyAndRestarts) {
  struct Case {
    const char* what;
    bool drive;
    bool sound;
    std::vector<double> tones;
  };
  // The 250 Hz tone sounds whatever SoundPrompts says. With sound on, the 2500 Hz beep for
  // searching comes before it, and none of the later steps is reached.
  const Case cases[] = {
      {"blank diskette, sound off", true, false, {250}},
      {"no diskette, sound off", false, false, {250}},
      {"no diskette, sound on", false, true, {2500, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = c.drive ? Image(FixtureImage()) : "";
    Start(test::TestDrives{a, "", Home()});
    run().settings.SoundPrompts = c.sound;
    ASSERT_TRUE(disk::ChangeDirectory(run(), "\\SUB"));
    // The checks are queued ahead of the key, so they look at the screen while the prompt is
    // waiting. Nothing in the lambda runs until SurveyDisk asks for input.
    t().keys
        .Then([&] {
          EXPECT_EQ(t().Text(15, 23, 35), "Disk is blank or Drive door is open");
          EXPECT_EQ(t().Text(16, 24, 33), "Any key will restart this program");
          EXPECT_EQ(t().Attr(15, 23), kSurveyColours);
          EXPECT_EQ(t().Attr(16, 24), kSurveyColours);
        })
        .Type("k");
    EXPECT_THROW(disk::SurveyDisk(run()), RestartRequest);
    std::vector<double> heard;
    for (const pc::Tone& tone : t().tones.tones) heard.push_back(tone.hz);
    // Has to stop the test on a mismatch: the next line calls back(), which is undefined on an
    // empty vector.
    ASSERT_EQ(heard, c.tones);
    EXPECT_NEAR(t().tones.tones.back().seconds, 2 / 18.2, 1e-12);
    // The prompt must consume its key, or the restarted program would find it waiting.
    EXPECT_FALSE(t().pc->keyboard().KeyWaiting());
    EXPECT_EQ(disk::CurrentDrive(run()), 'C');
    EXPECT_EQ(disk::CurrentDirectory(run(), ""), "SUB");
  }
}

// mdir's own account of the free space, "1 454 592 bytes free", as a number.
double FreeBytesByMdir(const std::string& image) {
  const std::string listing = test::RunTool("mdir -i " + test::Quote(image) + " ::");
  const std::size_t end = listing.rfind(" bytes free");
  // If the listing has no earlier newline, rfind returns npos and the addition wraps to 0, the
  // start of the text.
  std::size_t begin = listing.rfind('\n', end) + 1;
  std::string digits;
  for (std::size_t i = begin; i < end; ++i) {
    // mdir groups the digits with blanks, so they are dropped before conversion: "1 454 592"
    // becomes 1454592.
    if (listing[i] != ' ') digits += listing[i];
  }
  return std::stod(digits);
}

TEST_F(SurveyTest, SpaceFiguresInTheirNumberPatterns) {
  struct Case {
    int kilobytes, fat_bits;
    const char* total;
  };
  // The totals cover only the data area. 1440 KB is 1,474,560 bytes, and 1,457,664 is 16,896 less:
  // the 33 sectors of 512 bytes taken by the boot sector, the two FATs and the root directory.
  const Case cases[] = {
      {1440, 12, "  1,457,664 Total Disk Space "},
      {720, 12, "    730,112 Total Disk Space "},
      {16384, 16, " 16,726,016 Total Disk Space "},
  };
  for (const Case& c : cases) {
    // 5,000 bytes do not fill a whole number of clusters. At 512 bytes each they take ten, or
    // 5,120, so a survey that merely subtracted file sizes would disagree with mdir.
    const FixtureImage image = FixtureImage({File("BIG.DAT", std::string(5000, 'b')), Dir("SUB")})
                                   .Size(c.kilobytes, c.fat_bits);
    const std::string path = Start(image);
    disk::SurveyDisk(run());
    EXPECT_EQ(t().Text(16, 11, 29), c.total);
    const double free = FreeBytesByMdir(path);
    // Exact comparison is fine here, as a double represents whole numbers of this size without
    // rounding.
    EXPECT_EQ(run().summary.bytes_free, free) << c.kilobytes;
    EXPECT_EQ(t().Text(15, 11, 28), text::PrintUsing(" ##,###,### Disk Bytes Free ", {free}));
  }
}

// A folder stands for a diskette: the smallest standard one that holds its
// files, not the host disk, whose size would run past the label's rules.
TEST_F(SurveyTest, AFolderHasTheSpaceOfTheDisketteThatHoldsIt) {
  const std::string folder = dir_ / "Folder";
  std::filesystem::create_directories(folder + "/SUB");
  test::WriteFile(folder + "/A.TXT", std::string(1500, 'a'));
  test::WriteFile(folder + "/SUB/B.TXT", "b");
  Start(test::TestDrives{folder, "", Home()});
  disk::SurveyDisk(run());
  // The free space is 3,072 bytes below the total, in units of 1,024: A.TXT with 1,500 bytes takes
  // two, B.TXT with one byte takes one, and SUB itself takes none.
  EXPECT_EQ(t().Text(15, 11, 28), "    359,424 Disk Bytes Free ");
  EXPECT_EQ(t().Text(16, 11, 29), "    362,496 Total Disk Space ");
  std::string label(12, ' ');
  disk::GetVol(run(), "A", label);
  // The volume label is the folder's name in capitals, filled with blanks to 12 characters.
  EXPECT_EQ(label, "FOLDER      ");
}

// The notes file: one image, one directory per case, read where it stands.
class DiskNotesTest : public SurveyTest {
 protected:
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> items;  // 1 onwards; the rest empty
    std::string attributes = "";
  };

  // Puts each case's bytes into N0, N1 and so on, then makes each directory current in turn and
  // reads the notes there, without a survey. A case may list at most kNoteLines items, as further
  // ones would not be compared.
  void Check(const std::vector<Case>& cases) {
    std::vector<FixtureItem> items;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::string dir = "N" + std::to_string(i);
      items.push_back(Dir(dir));
      items.push_back(File(dir + "/THISDISK.TXT", cases[i].bytes, cases[i].attributes));
    }
    Start(FixtureImage(items));
    // Must come before the directory changes below, which name no drive and so act on the current
    // one.
    disk::SelectDrive(run(), "A");
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(disk::ChangeDirectory(run(), "\\N" + std::to_string(i)));
      // Clears what the previous case left, so that old items cannot pass for new ones. Item 0 is
      // marked after the clearing and must survive the read.
      run().notes = {};
      run().notes[0] = "untouched";
      // Any attribute at all counts as hidden here, and the read is then expected to return false
      // and leave the items empty. A case with only the read-only bit would need a different test.
      const bool hidden = !c.attributes.empty();
      EXPECT_EQ(disk::ReadDiskNotes(run()), !hidden);
      EXPECT_EQ(run().notes[0], "untouched");
      for (std::size_t k = 1; k <= kNoteLines; ++k) {
        EXPECT_EQ(run().notes[k], k <= c.items.size() ? c.items[k - 1] : "") << "item " << k;
      }
    }
  }
};

std::string Lines(int from, int to, const std::string& end = "\r\n") {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line" + std::to_string(i) + end;
  return text;
}

std::vector<std::string> LineItems(int from, int to) {
  std::vector<std::string> items;
  for (int i = from; i <= to; ++i) items.push_back("line" + std::to_string(i));
  return items;
}

TEST_F(DiskNotesTest, FieldsOfTheNotesFile) {
  std::string ten = Lines(1, 9) + "LIB0042XYZ\r\n";
  std::vector<std::string> ten_items = LineItems(1, 9);
  ten_items.push_back("LIB0042XYZ");
  std::string binary;
  // Holds every byte value once, in order, so a byte's offset equals its value. That is why the
  // expected pieces can be cut out by number: 0 to 9 before LF (10), 11 and 12 before CR (13), 14
  // to 25 before Ctrl-Z (26).
  for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
  std::string digits;
  while (digits.size() < 100'000) digits += "0123456789";
  std::vector<std::string> digit_items;
  // A field ends after 255 characters even without a comma or line end, and each is then cut to
  // 42. Item 2 therefore starts at offset 255 and not at 42, and the eleven items use up the first
  // 2,805 characters.
  for (std::size_t k = 0; k < 11; ++k) digit_items.push_back(digits.substr(255 * k, 42));
  // Blanks in front of a field are dropped, also after a comma, while trailing blanks and tabs
  // stay. UTF-8 text is turned into code page 437, where \x82 is the accented e and \xB3 the
  // vertical line.
  Check({
      {"three lines", Lines(1, 3), LineItems(1, 3)},
      {"last line without its line end", "one\r\ntwo", {"one", "two"}},
      {"tenth line", ten, ten_items},
      {"fifty characters", std::string(50, 'w') + "\r\n", {std::string(42, 'w')}},
      {"blanks and a tab", "   lead\r\ntrail   \r\n\ttab\r\n", {"lead", "trail   ", "\ttab"}},
      {"a comma splits",
       "Games, utilities and tools\r\nnext\r\n",
       {"Games", "utilities and tools", "next"}},
      {"quotes keep the comma", "\"Games, utilities\"\r\nnext\r\n", {"Games, utilities", "next"}},
      {"empty line, CR LF", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"empty line, bare LF", "a\n\nb\n", {"a", "", "b"}},
      {"more than eleven fields", Lines(1, 14), LineItems(1, 11)},
      {"twelve fields on one line",
       "1,2,3,4,5,6,7,8,9,10,11,12\r\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
      {"hidden", "secret\r\n", {}, "+h"},
      // Ctrl-Z ends the text; LF and CR end fields; the rest is kept as it is.
      {"binary bytes", binary, {binary.substr(0, 10), binary.substr(11, 2), binary.substr(14, 12)}},
      {"a line of 100,000 characters", digits + "\r\n", digit_items},
      {"written as UTF-8", "Caf\xC3\xA9 \xE2\x94\x82 notes\r\n", {"Caf\x82 \xB3 notes"}},
  });
}

TEST_F(SurveyTest, NoNotesFileLeavesEveryItemEmpty) {
  // ReadDiskNotes looks in the current directory, so the survey has to be back in the root after
  // the walk. If it were still in SUB, the notes there would be picked up.
  Start(FixtureImage({File("A.TXT"), Dir("SUB"), File("SUB/THISDISK.TXT", "not in the root\r\n")}));
  disk::SurveyDisk(run());
  EXPECT_EQ(t().Text(14, 48, 18), "No Notes on Disk  ");
  for (const std::string& item : run().notes) EXPECT_EQ(item, "");
}

}  // namespace
}  // namespace vep
