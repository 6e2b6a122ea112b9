/*
 * Drives the help screens with scripted keys and reads the fake screen while each one is up. The
 * checks and closing keys are queued before the Show call, which returns once a key has closed the
 * screen, so the queue must be complete by then. After the call the tests look at what is left
 * behind: the text below the box, the cursor and the waiting keys.
 */
#include "ui/help_screens.h"

#include <gtest/gtest.h>

#include "program/startup.h"
#include "support/test_run.h"

namespace vep {
namespace {

class HelpScreensTest : public ::testing::Test {
 protected:
  explicit HelpScreensTest(bool mono = false) : r(mono) {
    program::LoadTables(r.run);
    if (mono) r.run.settings.DisplayMode = ScreenMode::kMono;
  }
  test::TestRun r;
};

TEST_F(HelpScreensTest, ContextHelpShowsItsTopicAndGivesTheScreenBack) {
  // A full row of one character in its own colour lies under the box, so a cell that was not
  // restored shows up in the row comparison below.
  for (int c = 1; c <= 80; ++c) r.run.screen().At(10, c) = pc::Cell{'n', 0x30};
  r.run.entry.ResumeRow = 10;  // the field's first cell
  r.run.entry.ResumeColumn = 21;
  // Column 25 differs from ResumeColumn 21, so the later check tells the real cursor from the
  // field's first cell.
  r.run.screen().Locate(10, 25);  // the editor's cursor, further on
  r.run.screen().ShowCursor(true);
  r.run.HelpTopic = kHelpNotes;
  r.keys()
      .Then([this] {
        EXPECT_EQ(r.t.Text(6, 17, 20), " If there is the fil");
        EXPECT_EQ(r.t.Text(16, 17, 39), "      Esc takes you to Edit title entry");
        EXPECT_EQ(r.t.Attr(23, 31), 0x74);
        r.keys().Inject(pc::Key::Char('z'));  // waiting when the box closes: discarded
      })
      .Type("q");
  ui::ShowContextHelp(r.run);
  EXPECT_EQ(r.t.Row(10), std::string(80, 'n'));
  EXPECT_EQ(r.run.screen().Row(), 10);
  EXPECT_EQ(r.run.screen().Column(), 25);
  EXPECT_TRUE(r.run.screen().CursorVisible());
  EXPECT_FALSE(r.run.pc.keyboard().KeyWaiting());
}

TEST_F(HelpScreensTest, UnknownTopicShowsTheTitlePage) {
  r.run.HelpTopic = 0;
  r.keys().Then([this] { EXPECT_EQ(r.t.Text(6, 17, 12), "The starting"); }).Type("q");
  ui::ShowContextHelp(r.run);
}

TEST_F(HelpScreensTest, FileViewMarksWhereEachStyleEnds) {
  struct Case {
    int printer;
    int rows[4];
  } cases[] = {{kLq, {3, 6, 8, 12}}, {kFx, {4, 9, 11, 16}}};
  // The four style lines start at columns 6, 9, 12 and 15 and are 28, 25, 22 and 19 wide, so each
  // ends at column 33, short of the file text at 35. The rows depend on the printer type.
  for (const Case& c : cases) {
    r.run.settings.PrinterType = c.printer;
    r.run.settings.LabelSize = 1;
    r.run.file_rows[1] = std::string(42, 'f');
    r.keys()
        .Then([this, c] {
          EXPECT_EQ(r.t.Text(c.rows[0], 6, 28), "Logo, Notes & Files_________");
          EXPECT_EQ(r.t.Text(c.rows[1], 9, 25), "Logo and Files___________");
          EXPECT_EQ(r.t.Text(c.rows[2], 12, 22), "Notes and Files_______");
          EXPECT_EQ(r.t.Text(c.rows[3], 15, 19), "Files only_________");
          EXPECT_EQ(r.t.Text(1, 35, 42), std::string(42, 'f'));
          EXPECT_EQ(r.t.Attr(1, 35), 0x70);
          EXPECT_EQ(r.t.Text(1, 6, 27), " Files shown on the Label: ");
          EXPECT_EQ(r.t.Text(25, 33, 13), "PRESS any Key");
        })
        .Type("k");
    ui::ShowFileView(r.run);
  }
}

class MonoHelpScreensTest : public HelpScreensTest {
 protected:
  MonoHelpScreensTest() : HelpScreensTest(true) {}
};

TEST_F(MonoHelpScreensTest, ProgramInfoKeyMeaningsAreBlackButThePromptStaysRed) {
  r.keys()
      .Then([this] { EXPECT_EQ(r.t.Attr(23, 31), 0x74); })
      .Type("1")
      .Then([this] {
        EXPECT_EQ(r.t.Text(14, 43, 23), "Print Edge Title On/Off");
        EXPECT_EQ(r.t.Attr(14, 43), 0x70);
        EXPECT_EQ(r.t.Attr(23, 31), 0x74);
      })
      .Type("2");
  ui::ShowProgramInfo(r.run);
  EXPECT_FALSE(r.run.pc.keyboard().KeyWaiting());  // the key that closed page 2 is gone
}

}  // namespace
}  // namespace vep
