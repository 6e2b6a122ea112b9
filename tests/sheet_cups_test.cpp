// Labels on sheet stock through a CUPS queue that prints PDF as a real queue
// does, read back with poppler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/quote.h"
#include "escp/page_printer.h"
#include "pc/printer_port.h"
#include "preview/cups_pdf_job.h"
#include "preview/pdf_pages.h"
#include "stock/sheet_options.h"
#include "support/fixture_image.h"
#include "support/pdf_reading.h"
#include "support/private_scheduler.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::Word;

struct NoBoundary : pc::Boundary {
  bool Step() override { return false; }
};

class SheetCups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/sbin/cupsd", X_OK) != 0) GTEST_SKIP() << "/usr/sbin/cupsd is not installed";
    if (std::string why = test::PrivateScheduler::WhyNoPdfQueues(); !why.empty()) {
      GTEST_SKIP() << why;
    }
    dir_ = test::SchedulerDir();
    scheduler_ = std::make_unique<test::PrivateScheduler>(dir_);
    ASSERT_TRUE(scheduler_->Running()) << "cupsd did not start:\n" << scheduler_->Log();
    cupsSetServer(scheduler_->Socket().c_str());
  }
  void TearDown() override {
    scheduler_.reset();
    cupsSetServer(nullptr);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Folders D01 ... as diskettes, each holding one file.
  std::string Disks(int count) const {
    std::string disks;
    for (int i = 1; i <= count; ++i) {
      const std::string name = (i < 10 ? "D0" : "D") + std::to_string(i);
      fs::create_directories(work_ / name);
      test::WriteFile(work_ / (name + "/F" + name.substr(1) + ".TXT"), "x");
      disks += " " + Quote(work_ / name);
    }
    return disks;
  }

  // Runs vep with these options; what it writes to standard error.
  std::string Vep(const std::string& options) const {
    return test::Output("cd " + Quote(work_.path()) +
                        " && CUPS_SERVER=" + Quote(scheduler_->Socket()) + " " + Quote(VEP_BINARY) +
                        " " + options + " 2>&1 >/dev/null");
  }

  // The one job of the queue, waited for; empty when there is not just one.
  std::string OnlyJob(const std::string& queue) const {
    const std::vector<test::QueuedJob> jobs = scheduler_->WaitForFinishedJobs(queue, 1);
    EXPECT_EQ(jobs.size(), 1u) << scheduler_->Log();
    EXPECT_EQ(scheduler_->AllJobs(queue).size(), 1u);
    if (jobs.size() != 1) return "";
    return scheduler_->JobFile(queue, jobs[0].id);
  }

  fs::path dir_;
  std::unique_ptr<test::PrivateScheduler> scheduler_;
  test::TempDir work_;
};

struct PaperCase {
  const char* stock;
  const char* queue;  // whose default paper is the other one
  const char* page_size;
  const char* test_name;
};

class SheetOnOtherPaper : public SheetCups, public ::testing::WithParamInterface<PaperCase> {};

// A queue whose default paper is not the sheet's prints the sheet at its true
// size all the same: every word where the PDF file of the same run has it.
TEST_P(SheetOnOtherPaper, PrintsEveryWordWhereThePdfHasIt) {
  const PaperCase& c = GetParam();
  const std::string disks = Disks(10);
  const std::string file = work_ / "labels.pdf";
  Vep("--batch --stock=" + Quote(c.stock) + " --printer=pdf:" + Quote(file) + disks);
  Vep("--batch --stock=" + Quote(c.stock) + " --printer=lp:" + c.queue + disks);
  const std::string printed = OnlyJob(c.queue);
  ASSERT_FALSE(printed.empty());
  EXPECT_THAT(test::Info(printed, "Page size"), ::testing::HasSubstr(c.page_size));
  EXPECT_EQ(test::Pages(printed), test::Pages(file));
  const std::vector<Word> want = test::Words(file);
  const std::vector<Word> got = test::Words(printed);
  ASSERT_EQ(got.size(), want.size());
  ASSERT_GT(want.size(), 20u);
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_EQ(got[i].page, want[i].page);
    EXPECT_NEAR(got[i].x0, want[i].x0, 0.2);
    EXPECT_NEAR(got[i].y0, want[i].y0, 0.2);
    EXPECT_NEAR(got[i].x1, want[i].x1, 0.2);
    EXPECT_NEAR(got[i].y1, want[i].y1, 0.2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Queues, SheetOnOtherPaper,
    ::testing::Values(PaperCase{"Avery 5196", "vep-a4", "letter", "LetterSheetOnAnA4Queue"},
                      PaperCase{"Avery 7664", "vep-letter", "A4", "A4SheetOnALetterQueue"}),
    [](const ::testing::TestParamInfo<PaperCase>& param) {
      return std::string(param.param.test_name);
    });

// A batch is one job, its labels filling the sheets in turn, and says what
// its last sheet has left.
TEST_F(SheetCups, ABatchIsOneJobThatFillsItsSheets) {
  const std::string said =
      Vep("--batch --stock='Avery 5196' --first=3 --printer=lp:vep-letter" + Disks(12));
  const std::string printed = OnlyJob("vep-letter");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(test::Pages(printed), 2) << "labels 3 to 9 of the first sheet, 1 to 5 of the next";
  EXPECT_THAT(said, ::testing::HasSubstr(
                        "\nvep: Avery 5196: 4 labels of this sheet left; --first=6 uses them\n"));
}

// The labels of a stream: 2 in. pages, label k printing "Lk".
std::string Labels(int from, int to) {
  std::string stream =
      "\x1B@\x1B"
      "C\x0C";
  for (int k = from; k <= to; ++k) stream += "L" + std::to_string(k) + "\r\n\x0C";
  return stream;
}

// In the full-screen program each print job is a job of the queue, begun on a
// fresh sheet; what the last one left is told.
TEST_F(SheetCups, EachPrintJobIsAJobOnAFreshSheet) {
  stock::Stock avery;
  ASSERT_EQ(stock::TakeStock("Avery 5196", avery, pc::Quote), "");
  stock::Placement placement;
  placement.first = 8;
  auto drawer = std::make_unique<preview::PdfPages>(avery, placement,
                                                    preview::CupsPdfJob("vep-letter", avery),
                                                    preview::PdfPages::Renew::kEachJob);
  const escp::PageDrawer& pages = *drawer;
  NoBoundary boundary;
  pc::PrinterPort port(
      boundary, std::make_unique<escp::PagePrinter>(escp::PrinterModel::kFx, std::move(drawer)));
  ASSERT_TRUE(port.Write(Labels(1, 3)));
  port.EndJob();
  EXPECT_EQ(pages.Remark(), "Avery 5196: 8 labels of this sheet left; --first=2 uses them");
  ASSERT_TRUE(port.Write(Labels(4, 5)));
  port.EndJob();
  port.sink().Close();
  EXPECT_EQ(port.sink().LostBytes(), 0u) << port.sink().LastError();
  EXPECT_EQ(pages.Remark(), "Avery 5196: 7 labels of this sheet left; --first=3 uses them");

  const std::vector<test::QueuedJob> jobs = scheduler_->WaitForFinishedJobs("vep-letter", 2);
  ASSERT_EQ(jobs.size(), 2u) << scheduler_->Log();
  const std::string first = scheduler_->JobFile("vep-letter", jobs[0].id);
  const std::string second = scheduler_->JobFile("vep-letter", jobs[1].id);
  EXPECT_EQ(test::Pages(first), 2) << "labels 8 and 9, then 1 of a new sheet";
  EXPECT_EQ(test::Pages(second), 1);
  auto top_left_word = [](const std::string& pdf) {
    std::vector<Word> words = test::Words(pdf);
    return words.empty() ? Word{} : words.front();
  };
  const Word l4 = top_left_word(second);
  EXPECT_EQ(l4.text, "L4");
  EXPECT_TRUE(l4.x0 >= avery.labels[0].x && l4.x1 <= avery.labels[0].x + avery.labels[0].width &&
              l4.y0 >= avery.labels[0].y && l4.y1 <= avery.labels[0].y + avery.labels[0].height)
      << "in the first label at " << l4.x0 << "," << l4.y0;
}

}  // namespace
}  // namespace vep
