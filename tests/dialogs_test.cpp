/*
 * Runs the title and notes dialogs on scripted keys. A test first queues its keys, with Then
 * callbacks that look at the screen or the help topic between them, and then calls the dialog,
 * which reads the queue to its end. The outcome is in run.entry.EntryExit, and the edited texts
 * are in run.label and run.notes.
 */
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include "program/startup.h"
#include "run/function_key_numbers.h"
#include "support/test_run.h"

namespace vep {
namespace {

using pc::scan::kUp;

class TitleCodeDialogTest : public ::testing::Test {
 protected:
  TitleCodeDialogTest() {
    program::LoadTables(r.run);
    r.run.settings.LabelSize = 1;
    r.run.settings.LabelStyle = 1;
    r.run.summary.drive_letter = "A";
    r.run.summary.volume_label = "WORK        ";
    r.run.label.title = "WORK        ";
    r.run.label.library_code = "LIB";
    // The help key needs an armed and enabled trap, so that the Esc test can see the dialog switch
    // it off.
    r.run.pc.traps().Arm(kHelpKey, [] {});
    r.run.pc.traps().Enable(kHelpKey);
  }
  Exit Run() {
    ui::TitleCodeDialog(r.run);
    return r.run.entry.EntryExit;
  }
  test::TestRun r;
};

TEST_F(TitleCodeDialogTest, EnterEverywhereAcceptsThePreparedValuesPadded) {
  r.keys()
      .Then([this] {
        EXPECT_EQ(r.t.Text(6, 14, 54), " Printing  2 in. Flat Label with Logo + Notes + Files ");
        EXPECT_EQ(r.t.Text(8, 15, 48), "The name of the disk in Drive A: is WORK        ");
        EXPECT_EQ(r.t.Text(4, 24, 38), " What TITLE do you want on the Label? ");
        EXPECT_EQ(r.t.Attr(10, 51), 0x17);  // the field, white on blue
        EXPECT_EQ(r.run.HelpTopic, kHelpTitle);
      })
      .Enter()
      .Then([this] { EXPECT_EQ(r.t.Text(10, 15, 34), "The label TITLE for this disk is :"); })
      .Enter()
      .Then([this] { EXPECT_EQ(r.run.HelpTopic, kHelpCode); })
      .Enter()
      .Enter()
      .Then([this] { EXPECT_EQ(r.t.Text(16, 61, 6), "LIB   "); })
      .Enter();
  EXPECT_EQ(Run(), Exit::Accept);
  // The 12-character title comes back padded to the 18 cells of its field, and the code to 6.
  EXPECT_EQ(r.run.label.title, "WORK              ");
  EXPECT_EQ(r.run.label.library_code, "LIB   ");
}

TEST_F(TitleCodeDialogTest, NoLibraryReferenceSkipsTheCode) {
  // The two Enters accept the title and confirm it; the n answers the library question without an
  // Enter.
  r.keys().Enter().Enter().Type("n");
  EXPECT_EQ(Run(), Exit::Accept);
  // The prepared LIB is blanked, not kept.
  EXPECT_EQ(r.run.label.library_code, "      ");
}

TEST_F(TitleCodeDialogTest, NoToTheTitleOffersItAgainPadded) {
  r.keys()
      .Type("DATA")
      .Enter()
      .Type("n")
      .Then([this] {
        EXPECT_EQ(r.t.Text(10, 15, 24), "What is the new TITLE ? ");
        EXPECT_EQ(r.t.Text(10, 51, 18), "DATA              ");
      })
      .Type("X")
      .Enter()
      .Enter()
      .Type("n");
  EXPECT_EQ(Run(), Exit::Accept);
  // The field opens with the old title and typing overwrites from its first cell, so X turns DATA
  // into XATA.
  EXPECT_EQ(r.run.label.title, "XATA              ");
}

TEST_F(TitleCodeDialogTest, UpStepsBackOneQuestion) {
  r.keys()
      .Ext(kUp)  // in the title field: the title field again
      .Enter()
      .Enter()
      .Ext(kUp)  // in the library question: back to the title confirmation
      .Then([this] { EXPECT_EQ(r.run.HelpTopic, kHelpTitle); })
      .Enter()
      .Enter()
      .Ext(kUp)  // in the code field: back to the library question
      .Type("n");
  EXPECT_EQ(Run(), Exit::Accept);
}

TEST_F(TitleCodeDialogTest, EscAnywhereEscapesAndSwitchesHelpOff) {
  // The counts stop at the title, its confirmation, the library question, the code and the code's
  // confirmation.
  const int enters_before_esc[] = {0, 1, 2, 3, 4};
  for (int enters : enters_before_esc) {
    // The Esc of the round before switched the trap off.
    r.run.pc.traps().Enable(kHelpKey);
    for (int i = 0; i < enters; ++i) r.keys().Enter();
    r.keys().Esc();
    EXPECT_EQ(Run(), Exit::Escape) << enters;
    EXPECT_FALSE(r.run.pc.traps().IsEnabled(kHelpKey)) << enters;
  }
}

class NotesDialogTest : public ::testing::Test {
 protected:
  NotesDialogTest() {
    r.run.summary.drive_letter = "B";
    r.run.label.title = "TITLE";
    r.run.label.library_code = "      ";
    // Set directly, since no tables are loaded here. Notes are numbered from 1.
    r.run.layout.note_lines = 4;
    for (int i = 1; i <= 4; ++i)
      r.run.notes[static_cast<std::size_t>(i)] = "line" + std::to_string(i);
  }
  test::TestRun r;
};

TEST_F(NotesDialogTest, LinesWalkForwardAndBack) {
  r.keys()
      .Then([this] {
        EXPECT_EQ(r.t.Text(4, 22, 40), "  What NOTES do you want on the Label?  ");
        EXPECT_EQ(r.t.Text(6, 54, 8), std::string(8, ' '));
        EXPECT_EQ(r.t.Attr(6, 54), 0x17);
        EXPECT_EQ(r.t.Text(9, 21, 5), "line1");
        // 0xC8 is the lower left corner of a double frame; it sits in row 13, just below the note
        // lines in rows 9 to 12.
        EXPECT_EQ(r.t.Text(13, 19, 1), "\xC8");  // the box holds four lines
      })
      .Ext(kUp)   // in line 1: line 1 again
      .Type("A")  // overwrites the first cell: "Aine1"
      .Enter()
      .Enter()   // line 2
      .Ext(kUp)  // line 3: back to line 2
      .Type("B")
      .Enter()
      .Enter()
      .Enter();  // line 4 ends the dialog
  ui::NotesDialog(r.run);
  EXPECT_EQ(r.run.entry.EntryExit, Exit::Accept);
  EXPECT_EQ(r.run.notes[1], "Aine1");
  EXPECT_EQ(r.run.notes[2], "Bine2");
  EXPECT_EQ(r.run.notes[4], "line4");
}

TEST_F(NotesDialogTest, EscInALineKeepsTheEditsSoFar) {
  r.keys().Enter().Type("Z").Esc();
  ui::NotesDialog(r.run);
  EXPECT_EQ(r.run.entry.EntryExit, Exit::Escape);
  EXPECT_EQ(r.run.notes[2], "Zine2");
}

TEST_F(NotesDialogTest, NoNoteLinesDrawsOnlyTheHeader) {
  r.run.layout.note_lines = 0;
  // Back is set beforehand to show that a dialog without lines leaves the exit as it found it.
  r.run.entry.EntryExit = Exit::Back;
  ui::NotesDialog(r.run);
  EXPECT_EQ(r.run.entry.EntryExit, Exit::Back);
  EXPECT_EQ(r.t.Text(6, 22, 11), " Drive B:  ");
  // The question in row 4 is left out as well.
  EXPECT_EQ(r.t.Text(4, 22, 10), std::string(10, ' '));
}

}  // namespace
}  // namespace vep
