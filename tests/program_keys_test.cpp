// The function keys over the whole program: where each one is live, and what
// it leaves behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/program_flow.h"

namespace vep::test {
namespace {

using pc::scan::kEnd;
using pc::scan::kRight;

using ProgramKeysTest = ProgramFlowTest;

// The calls before RunProgram only queue keys and checks; RunProgram plays them in that order. A
// screen can therefore be compared only inside a Then callback, which runs once the keys queued
// before it have been taken.
TEST_F(ProgramKeysTest, HelpShowsThePageOfEachStepAndGivesTheStepBackUnchanged) {
  Remember();
  keys().F(1);
  Unchanged("F1 is not live in the size menu");
  Pick(2);
  Pick(1);
  Pick(1);
  HelpOver("the disk being read. You are limited to eighteen",
           "     Esc takes you back to label type menu");
  // Away from the field's first cell the cursor comes back where it stood,
  // and what is typed next lands there.
  keys().Ext(kEnd);
  HelpOver("the disk being read.", "     Esc takes you back");
  // End had left the cursor on the thirteenth of the field's 18 cells, so X follows WORKDISK and
  // four blanks. Had help put the cursor back on the first cell, the text would begin with X.
  keys().Type("X").Then([this] { EXPECT_EQ(t.Text(10, 51, 18), "WORKDISK    X     "); });
  keys().Enter().Then([this] { EXPECT_EQ(t.Text(10, 51, 18), "WORKDISK    X     "); });
  keys().Enter();
  HelpOver(" the library code shown is from that file. This",
           "     Esc takes you back to label type menu");
  keys().Enter().Ext(kRight).Ext(kRight);
  HelpOver(" the library code shown is", "     Esc takes you back");
  // Two Rights stand the cursor on the third cell, so the 9 lands right behind LI.
  keys().Type("9").Then([this] { EXPECT_EQ(t.Text(16, 61, 6), "LI9042"); });
  keys().Enter().Enter();
  HelpOver(" the lines shown are from that file. This program",
           "      Esc takes you to Edit title entry");
  AcceptNotes(3);
  HelpOver("the labels are lined up properly in the printer.",
           "   (Only works with flashing prompt on)");
  keys().Type("1").Then([this] { EXPECT_EQ(t.Text(10, 62, 2), " 1"); });
  keys().Enter().Type("n");
  HelpOver("the labels are lined up", "   (Only works");
  keys().Type("x").Then([this] {
    // What was typed around the help pages has to reach the paper too, once each, since one copy
    // was asked for.
    EXPECT_EQ(Occurrences(t.printed, kTitleOn + "WORKDISK    X       *\r\n"), 1);
    EXPECT_EQ(Occurrences(t.printed, "LI9042     Files"), 1);
  });
  keys().Esc().Then([this] { ExpectDriveMenu(); });
  Remember();
  keys().F(1);
  Unchanged("F1 is off again at the drive menu");
  keys().Esc().Esc();
  QuitAfterAnyKey();
  RunProgram();
}

// F1 pressed while its own page shows is kept: the key that closes the page
// opens it again, and the next one gives the title field back unchanged.
TEST_F(ProgramKeysTest, HelpPressedDuringHelpOpensItAgainOnceItHasClosed) {
  const auto title_page = [this](const char* when) {
    return [this, when] {
      EXPECT_EQ(t.Text(8, 17, 48), "the disk being read. You are limited to eighteen") << when;
      EXPECT_EQ(t.Text(23, 31, 17), "   Press a key   ") << when;
    };
  };
  Pick(2);
  Pick(1);
  Pick(1);
  Remember();
  keys().F(1).Then(title_page("opened"));
  keys().F(1).Then(title_page("F1 does not close it"));
  keys().Type("a").Then(title_page("open again"));
  keys().Type("b");
  Unchanged("the title field after the second page");
  keys().Type("X").Then([this] { EXPECT_EQ(t.Text(10, 51, 18), "XORKDISK          "); });
  keys().Esc().Esc().Esc().Esc();
  QuitAfterAnyKey();
  RunProgram();
}

// Two presses in one read of the terminal are two presses, and a key read
// with them is taken without waiting for more input.
TEST_F(ProgramKeysTest, SoundKeyPressedTwiceInOneReadTogglesTwice) {
  const pc::Key f5 = pc::Key::Extended(pc::scan::F(5));
  keys().Together({f5, f5}).Then([this] { EXPECT_EQ(t.Text(24, 10, 9), "Sound Off"); });
  keys().Together({f5, f5, f5, pc::Key::Char(pc::chr::kEsc)}).Then([this] {
    EXPECT_EQ(t.Text(24, 10, 9), "Sound On ");
    EXPECT_EQ(t.Text(23, 27, 28), " PRESS any key to go to DOS ");
  });
  keys().Type("q");
  RunProgram();
}

TEST_F(ProgramKeysTest, RestartInADialogRunsTheWholeStartUpAgain) {
  const std::string start = kSkipPerforationOff + PrinterSetUp(23, 12);
  // Callbacks run long after they are queued and capture by value, so a shared pointer carries the
  // count from one to the next.
  auto tones = std::make_shared<std::size_t>(0);
  keys().Then([this, start] {
    ExpectStyleMenu();
    EXPECT_EQ(t.printed, start);
  });
  keys().F(5).Then([this] { EXPECT_EQ(t.Text(24, 10, 9), "Sound On "); });
  Pick(1).Type("AB").Then([this, tones] { *tones = t.tones.tones.size(); });
  keys().F(9).Then([this, start, tones] {
    // The presets of the tail apply again: straight to the style menu.
    ExpectStyleMenu();
    EXPECT_EQ(t.printed, start + start);
    EXPECT_EQ(t.Text(24, 10, 9), std::string(9, ' '));
    EXPECT_EQ(t.tones.tones.size(), *tones) << "sound is off again";
  });
  keys().Esc().Then([this] { ExpectDriveMenu(); });
  keys().Esc().Then([this] { ExpectSizeMenu(); });
  keys().Esc();
  QuitAfterAnyKey();
  RunProgram("/F3A");
  // The whole output is two start-ups and the reset on leaving, as no label was printed between
  // them.
  EXPECT_EQ(t.printed, start + start + kResetPrinter);
}

// F9 while the survey has the diskette current: start-up still reads the logo
// file of the folder the program started in.
TEST_F(ProgramKeysTest, RestartDuringTheSurveyKeepsTheStartFoldersLogo) {
  auto pressed = std::make_shared<bool>(false);
  keys().on_step = [this, pressed] {
    // The hook can run many times while this text stands, and the disk is read again after the
    // restart. The flag lets F9 in once only; without it the second survey would be cut off as
    // well.
    if (*pressed || t.Text(14, 48, 18) != "Reading Disk Notes") return;
    *pressed = true;
    keys().Inject(pc::Key::Extended(pc::scan::F(9)));
  };
  Pick(3);
  // This is the drive choice, which begins the survey. F9 throws away both picks, so the size menu
  // is back and they are made again below.
  Pick(1).Then([this, pressed] {
    EXPECT_TRUE(*pressed);
    ExpectSizeMenu();
  });
  Pick(3);
  Pick(1);
  Pick(1);
  AcceptTitleAndCode();
  AcceptNotes(4);
  PrintCopies("1\r", "n");
  keys().Enter().Enter();
  QuitAfterAnyKey();
  RunProgram();
  EXPECT_EQ(FormFeeds(t.printed), 1);
  EXPECT_EQ(Occurrences(t.printed, "LOGO LINE 01\r\n"), 1);
}

TEST_F(ProgramKeysTest, QuitWhileALabelPrintsSendsNoMoreOfIt) {
  const std::string before_label =
      kSkipPerforationOff + PrinterSetUp(23, 12) + kPaperOutDetectOff + kFxTextMode;
  const std::string label = ComposeLabel(Drives(), "A:*.*", 3, 1, Title("  *"));
  Pick(3);
  Pick(1);
  Pick(1);
  AcceptTitleAndCode();
  // The hook is queued ahead of the x, because that key answers the printer prompt and starts the
  // print.
  AcceptNotes(4).Type("2\r").Type("n").Then(
      [this] { KeyAfterBytes(300, pc::Key::Extended(pc::scan::F(10))); });
  keys().Type("x");
  QuitAfterAnyKey();
  RunProgram();

  // The slice below drops the reset by its length alone, so the output must be known to end with
  // it.
  ASSERT_TRUE(t.printed.ends_with(kResetPrinter));
  const std::string sent = t.printed.substr(0, t.printed.size() - kResetPrinter.size());
  const std::string whole_job = before_label + label + label;
  EXPECT_GT(sent.size(), t.printed.find(kPaperOutDetectOff) + 300);
  // Two copies were asked for, yet not even the first may be complete.
  EXPECT_LT(sent.size(), before_label.size() + label.size());
  EXPECT_TRUE(whole_job.starts_with(sent)) << "what went out is the start of the label";
  EXPECT_EQ(FormFeeds(t.printed), 0);
}

TEST_F(ProgramKeysTest, SortKeyIsLiveOnlyUntilTheFirstDriveChoice) {
  Pick(2);
  keys().F(7).Then([this] { EXPECT_EQ(t.Text(23, 65, 8), "Sort Off"); });
  Pick(1);
  Remember();
  keys().F(7);
  Unchanged("F7 reaches the style menu as a key it ignores");
  Pick(7).Then([this] {
    EXPECT_EQ(t.Text(1, 35, 12), "REPORT  .DOC");  // as the directory lists them
  });
  keys().Type("k").Esc();
  Remember();
  keys().F(7);
  Unchanged("F7 is off at the drive menu too");
  Pick(1);
  // A second drive choice reads the list afresh. It would come out sorted if either dead F7 had
  // switched the order without showing it.
  Pick(7).Then([this] { EXPECT_EQ(t.Text(1, 35, 12), "REPORT  .DOC"); });
  keys().Type("k").Esc().Esc().Esc();
  QuitAfterAnyKey();
  RunProgram();
}

TEST_F(ProgramKeysTest, EdgeKeyIsOffAtThePrinterPromptAndFeedKeyDeadAfterAJob) {
  auto tones = std::make_shared<std::size_t>(0);
  keys().F(8).Then([this, tones] {
    EXPECT_FALSE(t.tones.tones.empty()) << "F8 chimes before the first printer prompt";
    *tones = t.tones.tones.size();
  });
  Pick(2);
  Pick(1);
  Pick(1);
  AcceptTitleAndCode();
  // F6 at the printer prompt is a disabled key, not the go-ahead; then a key
  // prints the label, edge title on.
  AcceptNotes(3).Type("1\r").Type("n").F(6).Then([this] {
    EXPECT_EQ(FormFeeds(t.printed), 0);
    EXPECT_EQ(t.Text(17, 25, 30), "    Hit ANY KEY to continue   ");
  });
  keys().Type("x").Then([this] {
    EXPECT_EQ(FormFeeds(t.printed), 1);
    EXPECT_EQ(Occurrences(t.printed, "03-15-1988           WORKDISK"), 1);
    // These cells are blank while the edge title is on and read Edge Off once it is switched off.
    EXPECT_EQ(t.Text(24, 65, 8), std::string(8, ' '));
  });
  Remember();
  auto printed = std::make_shared<std::size_t>(0);
  keys().Then([this, printed] { *printed = t.printed.size(); }).F(8);
  Unchanged("F8 does nothing at the more-labels question");
  keys().Then([this, tones, printed] {
    // F8 chimed at the start of the run, so an equal count shows it silent here, and an equal
    // output size shows that no paper was fed.
    EXPECT_EQ(t.tones.tones.size(), *tones);
    EXPECT_EQ(t.printed.size(), *printed);
  });
  // Once backed out of the printer prompt, F6 switches the edge title off.
  keys().Type("y").Enter().Type("n").Esc().F(6).Then(
      [this] { EXPECT_EQ(t.Text(24, 65, 8), "Edge Off"); });
  keys().Enter().Type("n").Type("x").Then([this] {
    EXPECT_EQ(FormFeeds(t.printed), 2);
    // The count covers both labels, so it stays at 1 when the second has no edge title.
    EXPECT_EQ(Occurrences(t.printed, "03-15-1988           WORKDISK"), 1) << "none on the second";
  });
  keys().Enter().Enter();
  QuitAfterAnyKey();
  RunProgram();
}

}  // namespace
}  // namespace vep::test
