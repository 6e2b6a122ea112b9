#include "label/print_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label/composition.h"
#include "program/startup.h"
#include "run/function_key_numbers.h"
#include "support/printer_codes.h"
#include "support/test_run.h"

namespace vep {
namespace {

using label::JobResult;

using test::Code;
using test::kFormFeed;
using test::kTitleOn;

class PrintJobTest : public ::testing::Test {
 protected:
  PrintJobTest() {
    program::LoadTables(r.run);
    r.run.settings.LabelSize = 2;
    r.run.settings.LabelStyle = 5;
    r.run.settings.PageLengthByte = PageLengthFor(r.run.settings.LabelSize);
    label::SelectLayout(r.run);
    for (auto& row : r.run.file_rows) row = std::string(42, 'f');
    r.run.label.title = "MY DISK           ";
    r.run.label.library_code = "      ";
    r.run.entry.FieldFg = 7;
    r.run.entry.FieldBg = 1;
    r.run.pc.traps().Arm(kEdgeTitleKey, [] {});
    r.run.pc.traps().Enable(kEdgeTitleKey);
  }
  // Copies, master answer, then any key at the printer prompt.
  void Answer(const std::string& copies, const std::string& master) {
    r.keys().Type(copies);
    if (copies.size() < 2) r.keys().Enter();
    r.keys().Type(master).Type("x");
  }
  // The titles of the labels printed, marks included.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (std::size_t at = r.t.printed.find(kTitleOn); at != std::string::npos;
         at = r.t.printed.find(kTitleOn, at + 1)) {
      titles.push_back(r.t.printed.substr(at + kTitleOn.size(), 21));
    }
    return titles;
  }
  std::size_t Labels() const { return static_cast<std::size_t>(test::FormFeeds(r.t.printed)); }
  // The printer prompt waits for its key, no label printed yet.
  void ExpectPromptWaiting() const {
    EXPECT_EQ(Labels(), 0u);
    EXPECT_EQ(r.t.Text(17, 25, 30), "    Hit ANY KEY to continue   ");
  }
  test::TestRun r;
};

TEST_F(PrintJobTest, MasterLabelFirstThenCopies) {
  Answer("3", "y");
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"MY DISK             M", "MY DISK             *",
                                                "MY DISK             *"}));
  EXPECT_EQ(r.run.label.title, "MY DISK             *");
  EXPECT_EQ(r.run.job.PrintedCount, 3);
  EXPECT_EQ(r.run.pc.printer().LabelsPrinted(), 3u);
  EXPECT_FALSE(r.run.pc.traps().IsEnabled(kEdgeTitleKey));  // stays off after the job
}

TEST_F(PrintJobTest, AJobForTheSameDiskReplacesTheMark) {
  Answer("1", "y");
  label::RunPrintJob(r.run);
  r.run.job.PrintedCount = 0;
  r.keys().Type("2").Type("n").Type("x");  // the field shows 1, so a digit fills it
  r.t.printed.clear();
  label::RunPrintJob(r.run);
  EXPECT_EQ(r.run.pc.printer().LabelsPrinted(), 3u);  // the port counts every job
  EXPECT_EQ(Titles(), (std::vector<std::string>{"MY DISK             *", "MY DISK             *"}));
}

TEST_F(PrintJobTest, ThePromptSendsPaperOutOffThenTextModeBeforeTheLabels) {
  Answer("1", "n");
  label::RunPrintJob(r.run);
  const std::string prefix = test::kPaperOutDetectOff + test::kFxTextMode;
  EXPECT_EQ(r.t.printed.substr(0, prefix.size()), prefix);
  EXPECT_EQ(Labels(), 1u);
}

TEST_F(PrintJobTest, EachLineFeedKeyPressFeedsBeforeTheFirstLabel) {
  r.keys().Type("1").Enter().Type("n").F(8).F(8).F(8).Type("x");
  label::RunPrintJob(r.run);
  const std::string feed =
      Code(LineSpacing2) + "\r\n" + test::PrinterSetUp(16, 2) + Code(LineSpacing8) + "\r\n";
  EXPECT_EQ(r.t.printed.substr(2, 3 * feed.size()), feed + feed + feed);
  EXPECT_FALSE(r.run.pc.traps().IsEnabled(kLineFeedKey));
}

// Presses that reach the program in one read feed a line each, all before the
// prompt takes its next key.
TEST_F(PrintJobTest, LineFeedKeyPressesInOneReadFeedALineEach) {
  const pc::Key f8 = pc::Key::Extended(pc::scan::F(8));
  const std::string feed =
      Code(LineSpacing2) + "\r\n" + test::PrinterSetUp(16, 2) + Code(LineSpacing8) + "\r\n";
  r.keys().Type("1").Enter().Type("n").Together({f8, f8, f8}).Then([&] {
    ExpectPromptWaiting();
    EXPECT_EQ(r.t.printed, test::kPaperOutDetectOff + feed + feed + feed);
  });
  r.keys().Type("x");
  label::RunPrintJob(r.run);
  EXPECT_EQ(Labels(), 1u);
}

TEST_F(PrintJobTest, EscBetweenLabelsStopsTheJob) {
  Answer("5", "n");
  bool pressed = false;
  r.t.printer->on_byte = [&](std::uint64_t) {
    if (!pressed && Labels() == 1 && r.t.printed.size() > r.t.printed.find(kFormFeed) + 10) {
      r.keys().Inject(pc::Key::Char(pc::chr::kEsc));  // while the second label prints
      pressed = true;
    }
  };
  r.run.pc.traps().Arm(kHelpKey, [] {});
  r.run.pc.traps().Enable(kHelpKey);
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kAborted);
  EXPECT_EQ(Labels(), 2u);
  EXPECT_EQ(r.run.pc.printer().LabelsPrinted(), 2u);
  EXPECT_EQ(r.t.printed.substr(r.t.printed.size() - 3), kFormFeed);
  EXPECT_EQ(r.t.Text(18, 26, 31), " Printing Operation Terminated ");
  EXPECT_FALSE(r.run.pc.traps().IsEnabled(kHelpKey));
}

TEST_F(PrintJobTest, OtherKeysDuringPrintingAreDropped) {
  Answer("3", "n");
  r.t.printer->on_byte = [&](std::uint64_t index) {
    if (index == 100) r.keys().Inject(pc::Key::Char('q'));
  };
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_EQ(Labels(), 3u);
}

TEST_F(PrintJobTest, APrinterThatIsOffDoesNotStopTheJob) {
  r.t.printer->refuse_from = 0;
  Answer("2", "n");
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_TRUE(r.t.printed.empty());
  EXPECT_GT(r.run.pc.printer().DroppedBytes(), 1000u);
  EXPECT_EQ(r.run.job.PrintedCount, 2);
}

TEST_F(PrintJobTest, BackingOutLeavesThePlainTitle) {
  r.run.label.title = "MY DISK             *";  // the mark of an earlier job
  r.keys().Esc();
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kBack);
  EXPECT_EQ(r.run.label.title, "MY DISK           ");
  EXPECT_TRUE(r.t.printed.empty());
}

TEST_F(PrintJobTest, EscAtThePrinterPromptAsksForCopiesAgain) {
  r.keys().Type("2").Enter().Type("n").Esc();
  r.keys()
      .Then([this] {
        EXPECT_TRUE(r.run.pc.traps().IsEnabled(kEdgeTitleKey));
        EXPECT_EQ(r.run.label.title, "MY DISK           ");
      })
      .Type("1")  // the field shows 2 with the cursor on it: one digit fills it
      .Type("n")
      .Type("x");
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_EQ(Labels(), 1u);
}

// The field shows the number as the user left it: after Up, and after Esc
// when the job is entered again.
TEST_F(PrintJobTest, TheCopiesFieldKeepsWhatWasTyped) {
  r.keys()
      .Type("3")
      .Ext(pc::scan::kUp)
      .Then([this] { EXPECT_EQ(r.t.Text(10, 62, 2), " 3"); })
      .Esc();
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kBack);
  r.keys().Then([this] { EXPECT_EQ(r.t.Text(10, 62, 2), " 3"); }).Enter().Type("n").Type("x");
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_EQ(Labels(), 3u);
}

// A function key whose trap is off arrives as a key; it never starts the job.
TEST_F(PrintJobTest, FunctionKeysAtThePrinterPromptAreNoGoAhead) {
  r.keys().Type("1").Enter().Type("n");
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10}) r.keys().F(n);
  r.keys().Then([this] { ExpectPromptWaiting(); }).Type("x");
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_EQ(Labels(), 1u);
}

// A key typed ahead for the master question is gone when the prompt shows.
TEST_F(PrintJobTest, KeysTypedAheadDoNotStartThePrinting) {
  r.keys()
      .Type("1")
      .Enter()
      .Then([this] { r.keys().Inject(pc::Key::Char('y')); })
      .Type("n")
      .Then([this] { ExpectPromptWaiting(); })
      .Type("x");
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_EQ(Labels(), 1u);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"MY DISK             *"}));
}

// A refused count stays in the field, so the user sees what was refused.
TEST_F(PrintJobTest, CountsOutsideOneTo99AreAskedAgain) {
  r.keys()
      .Enter()  // a blank field reads 0
      .Type("-5")
      .Then([this] {
        EXPECT_EQ(r.t.Text(10, 61, 3), " -5");  // no second sign in front of the field
        EXPECT_EQ(r.t.screen().Column(), 63);   // on the digit
      })
      .Ext(pc::scan::kAltC)
      .Type("4")
      .Enter()
      .Type("n")
      .Type("x");
  EXPECT_EQ(label::RunPrintJob(r.run), JobResult::kPrinted);
  EXPECT_EQ(Labels(), 4u);
}

}  // namespace
}  // namespace vep
