/*
 * Drives CupsPrinter, alone or behind a PrinterPort, and SubmitPdfJob against a private CUPS
 * scheduler or an address where none answers. Written bytes are gathered into a job, which EndJob
 * or Close sends; the tests then ask the scheduler which jobs arrived and with what bytes.
 * cupsSetServer decides which scheduler libcups talks to, so it must be called before the printer
 * is opened or first written to.
 */
#include "host/cups_printer.h"

#include <cups/cups.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/private_scheduler.h"

namespace vep {
namespace {

namespace fs = std::filesystem;
using pc::PrinterStatus;
using test::PrivateScheduler;
using test::QueuedJob;
using ::testing::HasSubstr;

constexpr const char* kCupsd = "/usr/sbin/cupsd";

struct NoBoundary : pc::Boundary {
  bool Step() override { return false; }
};

// Folds the two-part result into one status: a byte that was taken counts as kAccepted, and
// otherwise the status says why it was not.
PrinterStatus Put(pc::CupsPrinter& cups, char byte) {
  const pc::PrinterWrite result = cups.Write(std::string_view(&byte, 1));
  return result.taken == 1 ? PrinterStatus::kAccepted : result.status;
}

// Every byte value, and the line ends and form feed a driver would rewrite.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes + "\r\n\f\r\n";
}

// Points libcups at nothing but this test's own scheduler, or at none at all.
class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::SchedulerDir(); }
  // The scheduler goes first, as its socket and files live in dir_. The server setting belongs to
  // libcups and would outlast the test, so it is put back to the default.
  void TearDown() override {
    scheduler_.reset();
    cupsSetServer(nullptr);
    fs::remove_all(dir_);
  }

  static bool HaveCupsd() { return access(kCupsd, X_OK) == 0; }

  void StartScheduler() {
    scheduler_ = std::make_unique<PrivateScheduler>(dir_);
    cupsSetServer(scheduler_->Socket().c_str());
    ASSERT_TRUE(scheduler_->Running()) << "cupsd did not start:\n" << scheduler_->Log();
  }

  fs::path dir_;
  std::unique_ptr<PrivateScheduler> scheduler_;
  NoBoundary boundary_;
};

// With the scheduler running from the start. Skipped where cupsd is not
// installed; scripts/install-deps.sh installs it.
class CupsSchedulerTest : public CupsPrinterTest {
 protected:
  void SetUp() override {
    CupsPrinterTest::SetUp();
    // GTEST_SKIP returns from SetUp, so no scheduler is started and the test body does not run.
    if (!HaveCupsd()) GTEST_SKIP() << kCupsd << " is not installed";
    StartScheduler();
  }
};

TEST_F(CupsPrinterTest, NoSchedulerIsFoundOutAtTheStart) {
  // A socket path and a TCP address, as libcups reaches the two in different ways.
  for (std::string server : {(dir_ / "no-such.sock").string(), std::string("127.0.0.1:1")}) {
    SCOPED_TRACE(server);
    cupsSetServer(server.c_str());
    const pc::OpenResult<pc::CupsPrinter> opened = pc::OpenCupsPrinter("vep-test");
    EXPECT_FALSE(opened);
    EXPECT_THAT(opened.Reason(), HasSubstr("lp:vep-test"));
    EXPECT_THAT(opened.Reason(), HasSubstr("cannot reach the CUPS scheduler at " + server));
  }
}

TEST_F(CupsSchedulerTest, MissingQueueIsFoundOutAtTheStart) {
  const pc::OpenResult<pc::CupsPrinter> missing = pc::OpenCupsPrinter("no-such-queue");
  EXPECT_FALSE(missing);
  EXPECT_THAT(missing.Reason(), HasSubstr("lp:no-such-queue: no such queue"));
  const pc::OpenResult<pc::CupsPrinter> there = pc::OpenCupsPrinter("vep-test");
  EXPECT_TRUE(there) << there.Reason();
  // The queue exists but refuses jobs. Opening checks that it is there, and the refusal shows at
  // the first write instead.
  EXPECT_TRUE(pc::OpenCupsPrinter("vep-closed")) << "it may accept jobs later";
}

TEST_F(CupsPrinterTest, SchedulerGoneLaterFailsEveryWriteOfTheJobAsAPrinterThatIsOff) {
  for (std::string server : {(dir_ / "no-such.sock").string(), std::string("127.0.0.1:1")}) {
    SCOPED_TRACE(server);
    cupsSetServer(server.c_str());
    auto sink = std::make_unique<pc::CupsPrinter>("vep-test");
    // The port takes ownership of the sink, so this reference is kept for LastError and LostBytes.
    // It is valid for as long as the port lives.
    pc::CupsPrinter& cups = *sink;
    pc::PrinterPort port(boundary_, std::move(sink));

    EXPECT_FALSE(port.Write("\x1b@"));
    EXPECT_FALSE(port.Write("label line\r\n"));
    EXPECT_EQ(port.DroppedBytes(), 14u);
    EXPECT_EQ(port.LastFailure(), PrinterStatus::kTimeOut);
    EXPECT_THAT(cups.LastError(), HasSubstr("cannot reach the CUPS scheduler"));
    port.EndJob();
    EXPECT_EQ(cups.LostBytes(), 0u);  // nothing was taken, so nothing else is lost
  }
}

TEST_F(CupsSchedulerTest, MissingQueueIsAPrinterThatIsOff) {
  pc::CupsPrinter cups("no-such-queue");
  EXPECT_EQ(Put(cups, 'A'), PrinterStatus::kTimeOut);
  EXPECT_THAT(cups.LastError(), HasSubstr("CUPS: "));
  cups.Close();
  // The failed write must not leave a job behind in the scheduler.
  EXPECT_TRUE(scheduler_->AllJobs("no-such-queue").empty());
}

TEST_F(CupsSchedulerTest, QueueThatRefusesJobsFailsTheWritesAsAnIoError) {
  pc::CupsPrinter cups("vep-closed");
  EXPECT_EQ(Put(cups, 'A'), PrinterStatus::kIoError);
  EXPECT_EQ(Put(cups, 'B'), PrinterStatus::kIoError);
  EXPECT_THAT(cups.LastError(), HasSubstr("not accepting jobs"));
}

TEST_F(CupsSchedulerTest, EachPrintJobGoesAsOneRawJobWithTheBytesBeforeIt) {
  // Printer set-up between jobs (ESC O, ESC @, ESC 3 24, ESC C 24). The job
  // need not begin with a reset, so CUPS would take it for data to filter were
  // it not sent as raw.
  const std::string setup = "\x1bO\x1b@\x1b\x33\x18\x1b\x43\x18";
  const std::string labels = AllByteValues() + "\x1b\x43\x10";  // and ESC C 16
  const std::string reset = "\x1b@";
  pc::OpenResult<pc::CupsPrinter> sink = pc::OpenCupsPrinter("vep-test");
  ASSERT_TRUE(sink) << sink.Reason();
  // Take moves the printer into the port below, so the reference is fetched first, while sink
  // still holds it.
  pc::CupsPrinter& cups = *sink;
  pc::PrinterPort port(boundary_, std::move(sink).Take());

  EXPECT_TRUE(port.Write(setup));
  EXPECT_TRUE(port.Write(labels));
  port.EndJob();
  port.EndJob();  // nothing gathered since: no empty job
  EXPECT_TRUE(port.Write(setup));
  EXPECT_TRUE(port.Write(reset));
  // Close sends the second job, for which there was no EndJob.
  port.sink().Close();

  auto jobs = scheduler_->WaitForFinishedJobs("vep-test", 2);
  ASSERT_EQ(jobs.size(), 2u) << scheduler_->Log();
  for (const QueuedJob& job : jobs) {
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(job.format, CUPS_FORMAT_RAW);
  }
  // The set-up bytes travel in front of the labels in the same job, and the bytes arrive
  // unchanged, line ends and form feed included.
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[0].id), setup + labels);
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[1].id), setup + reset);
  EXPECT_EQ(port.DroppedBytes(), 0u);
  EXPECT_EQ(cups.LostBytes(), 0u);
  EXPECT_EQ(cups.LastError(), "");
}

// The reset the program sends as it ends would be a job of two bytes; the next
// run's set-up resets the printer anyway.
TEST_F(CupsSchedulerTest, TheClosingResetAloneIsNoJobOfItsOwn) {
  pc::CupsPrinter cups("vep-test");
  EXPECT_EQ(cups.Write("LABEL\f").taken, 6u);
  cups.EndJob();
  // The reset is taken like other bytes, but Close drops it without making a job, and it does not
  // count as lost.
  EXPECT_EQ(cups.Write("\x1b@").taken, 2u);
  cups.Close();
  ASSERT_EQ(scheduler_->WaitForFinishedJobs("vep-test", 1).size(), 1u) << scheduler_->Log();
  // Gives a second job, sent by mistake, time to turn up before the jobs are counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(scheduler_->AllJobs("vep-test").size(), 1u);
  EXPECT_EQ(cups.LostBytes(), 0u);
}

TEST_F(CupsSchedulerTest, TheJobInHandIsSentWhenTheProgramEnds) {
  auto sink = std::make_unique<pc::CupsPrinter>("vep-test");
  pc::PrinterPort port(boundary_, std::move(sink));
  EXPECT_TRUE(port.Write("LABEL\f"));
  port.sink().Close();
  auto jobs = scheduler_->WaitForFinishedJobs("vep-test", 1);
  ASSERT_EQ(jobs.size(), 1u) << scheduler_->Log();
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[0].id), "LABEL\f");
}

TEST_F(CupsSchedulerTest, JobThatCupsRefusesAtItsEndIsReportedAndCountedLost) {
  pc::CupsPrinter cups("vep-test");
  const std::string labels = "DISK 1\r\n\f";
  // The bytes are accepted while the queue still takes jobs, so the refusal can first show at
  // EndJob.
  for (char c : labels) ASSERT_EQ(Put(cups, c), PrinterStatus::kAccepted);

  scheduler_->RejectJobs("vep-test");
  cups.EndJob();

  // The 9 bytes had been reported as accepted, so the whole job counts as lost.
  EXPECT_EQ(cups.LostBytes(), labels.size());
  EXPECT_THAT(cups.LastError(), HasSubstr("not accepting jobs"));
  EXPECT_EQ(Put(cups, 'A'), PrinterStatus::kIoError);    // the next job sees the refusal at once
  EXPECT_TRUE(scheduler_->AllJobs("vep-test").empty());  // none left held
}

TEST_F(CupsPrinterTest, AJobLooksForTheQueueAgainAfterOneThatFoundNone) {
  if (!HaveCupsd()) GTEST_SKIP() << kCupsd << " is not installed";
  cupsSetServer((dir_ / "cups.sock").c_str());  // where the scheduler will be
  pc::CupsPrinter cups("vep-test");
  EXPECT_EQ(Put(cups, 'X'), PrinterStatus::kTimeOut);
  // Ends the failed job. The queue is looked for once a job, so the write after this one looks
  // again.
  cups.EndJob();

  StartScheduler();
  // A failed ASSERT inside StartScheduler leaves that function only, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;
  EXPECT_EQ(Put(cups, 'A'), PrinterStatus::kAccepted);
  cups.EndJob();
  auto jobs = scheduler_->WaitForFinishedJobs("vep-test", 1);
  ASSERT_EQ(jobs.size(), 1u) << scheduler_->Log();
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[0].id), "A");
}

TEST_F(CupsSchedulerTest, RunawayJobIsCutAtTheCapAndTheNextJobStartsAfresh) {
  pc::CupsPrinter cups("vep-test");
  PrinterStatus status = PrinterStatus::kAccepted;
  // Fills the job to exactly kMaxJobBytes, one byte at a time, and stops early if a byte is
  // refused.
  for (std::size_t i = 0; i < pc::CupsPrinter::kMaxJobBytes && status == PrinterStatus::kAccepted;
       ++i) {
    status = Put(cups, '.');
  }
  ASSERT_EQ(status, PrinterStatus::kAccepted);
  EXPECT_EQ(Put(cups, '.'), PrinterStatus::kIoError);
  EXPECT_THAT(cups.LastError(), HasSubstr("16 MiB"));
  cups.EndJob();
  EXPECT_EQ(Put(cups, 'A'), PrinterStatus::kAccepted);
  cups.EndJob();

  auto jobs = scheduler_->WaitForFinishedJobs("vep-test", 2);
  ASSERT_EQ(jobs.size(), 2u) << scheduler_->Log();
  // The bytes gathered up to the cap are still printed. The one beyond it was refused, not taken,
  // so LostBytes stays 0 below.
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[0].id).size(), pc::CupsPrinter::kMaxJobBytes);
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[1].id), "A");
  EXPECT_EQ(cups.LostBytes(), 0u);
}

}  // namespace
}  // namespace vep

namespace vep {
namespace {

// Labels on a sheet stock go to the queue as a PDF job, on the sheet's own
// paper at its true size, whatever the queue's default paper.
TEST_F(CupsSchedulerTest, APdfGoesAsOneJobOfItsFormatOnItsOwnPaper) {
  struct Case {
    pc::Paper paper;
    const char* media;
  };
  // Sizes are in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches. The third, 70 mm or about
  // 198.4 points wide, is no standard paper and gets a custom name in millimetres.
  const Case cases[] = {
      {{612, 792}, "na_letter_8.5x11in"},
      {{595.28, 841.89}, "iso_a4_210x297mm"},
      {{70 * 72 / 25.4, 123.4 * 72 / 25.4}, "custom_70x123.4mm_70x123.4mm"},
  };
  const std::string pdf = "%PDF-1.5\n% the labels\n%%EOF\n";
  // An empty string means success. Jobs are sent in the order of cases, which lets jobs[i] be
  // compared with cases[i] below.
  for (const Case& c : cases) EXPECT_EQ(pc::SubmitPdfJob("vep-test", pdf, c.paper), "") << c.media;
  auto jobs = scheduler_->WaitForFinishedJobs("vep-test", std::size(cases));
  ASSERT_EQ(jobs.size(), std::size(cases)) << scheduler_->Log();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(cases[i].media);
    EXPECT_EQ(jobs[i].format, CUPS_FORMAT_PDF);
    EXPECT_EQ(scheduler_->JobAttribute(jobs[i].id, "media"), cases[i].media);
    // Scaling is switched off in both attributes, so labels keep their true size on the sheet.
    EXPECT_EQ(scheduler_->JobAttribute(jobs[i].id, "print-scaling"), "none");
    EXPECT_EQ(scheduler_->JobAttribute(jobs[i].id, "fit-to-page"), "false");
  }
  EXPECT_NE(pc::SubmitPdfJob("vep-no-such-queue", pdf, cases[0].paper), "");
}

}  // namespace
}  // namespace vep
