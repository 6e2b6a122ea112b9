#include "host/cups_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vep {
namespace {

namespace fs = std::filesystem;
using pc::PrinterStatus;
using ::testing::HasSubstr;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr auto kPatience = std::chrono::seconds(15);

struct NoBoundary : pc::Boundary {
  bool Step() override { return false; }
};

PrinterStatus Put(pc::CupsPrinter& cups, char byte) {
  const pc::PrinterWrite result = cups.Write(std::string_view(&byte, 1));
  return result.taken == 1 ? PrinterStatus::kAccepted : result.status;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path MakeTempDir() {
  std::string name = "/tmp/vep-cups-XXXXXX";  // short: the socket path must fit sun_path
  if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  return name;
}

// Every byte value, and the line ends and form feed a driver would rewrite.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes + "\r\n\f\r\n";
}

struct QueuedJob {
  int id;
  ipp_jstate_t state;
  std::string format;
};

// A cupsd of the test's own. Its configuration, spool and logs live in a
// temporary directory, it listens only on a socket there, and its queues print
// through a backend that copies every job to a file named after the job's id,
// so a test sees exactly the bytes that reached the printer. Queue "vep-test"
// has a driver that replaces whatever it is given to filter, as a real
// printer driver would rewrite ESC/P; "vep-closed" refuses jobs.
class PrivateScheduler {
 public:
  explicit PrivateScheduler(fs::path dir) : dir_(std::move(dir)) {
    Configure();
    Start();
  }
  ~PrivateScheduler() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;

  std::string Socket() const { return dir_ / "cups.sock"; }
  bool Running() const { return running_; }
  std::string Log() const { return ReadFile(dir_ / "log/error_log"); }
  std::string JobBytes(const std::string& queue, int job_id) const {
    return ReadFile(dir_ / "out" / (queue + "." + std::to_string(job_id)));
  }

  // The finished jobs of a queue, oldest first, once there are `count` of them.
  std::vector<QueuedJob> WaitForFinishedJobs(const std::string& queue, std::size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::vector<QueuedJob> finished = Jobs(queue, CUPS_WHICHJOBS_COMPLETED);
    while (finished.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      finished = Jobs(queue, CUPS_WHICHJOBS_COMPLETED);
    }
    return finished;
  }

  // Every job the queue has, waiting, printing or done.
  std::vector<QueuedJob> AllJobs(const std::string& queue) const {
    return Jobs(queue, CUPS_WHICHJOBS_ALL);
  }

  // As `cupsreject QUEUE` would.
  void RejectJobs(const std::string& queue) const {
    http_t* http = Connect();
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_REJECT_JOBS);
    std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippDelete(cupsDoRequest(http, request, "/admin/"));
    EXPECT_LE(cupsLastError(), IPP_STATUS_OK_CONFLICTING) << cupsLastErrorString();
    httpClose(http);
  }

 private:
  void Configure() const {
    const std::string dir = dir_.string();
    for (const char* sub :
         {"spool/tmp", "cache", "state", "log", "out", "ppd", "bin/backend", "bin/filter"}) {
      fs::create_directories(dir_ / sub);
    }
    // The driver runs as cupsd's unprivileged user, which must reach it.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ / "bin/daemon");
    WriteFile(dir_ / "cupsd.conf",
              "Listen " + Socket() +
                  "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                  "</Policy>\n");
    WriteFile(dir_ / "cups-files.conf",
              "FileDevice Yes\nServerRoot " + dir + "\nServerBin " + dir +
                  "/bin\nDataDir /usr/share/cups\nRequestRoot " + dir + "/spool\nTempDir " + dir +
                  "/spool/tmp\nCacheDir " + dir + "/cache\nStateDir " + dir + "/state\nErrorLog " +
                  dir + "/log/error_log\nAccessLog " + dir + "/log/access_log\nPageLog " + dir +
                  "/log/page_log\nPrintcap " + dir + "/printcap\n");
    WriteFile(dir_ / "printers.conf", Queue("vep-test", true) + Queue("vep-closed", false));
    WriteFile(dir_ / "ppd/vep-test.ppd",
              "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
              "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
              "*PCFileName: \"VEPTEST.PPD\"\n*Manufacturer: \"vep\"\n*Product: \"(vep test)\"\n"
              "*ModelName: \"vep test driver\"\n*NickName: \"vep test driver\"\n"
              "*ShortNickName: \"vep test driver\"\n"
              "*cupsFilter: \"application/octet-stream 0 vep-rewrite\"\n"
              "*cupsFilter: \"application/pdf 0 vep-rewrite\"\n"
              "*OpenUI *PageSize: PickOne\n*DefaultPageSize: Label\n*PageSize Label/Label: \"\"\n"
              "*CloseUI: *PageSize\n");
    fs::path driver = dir_ / "bin/filter/vep-rewrite";
    WriteFile(driver, "#!/bin/sh\necho 'rewritten by the driver'\n");
    fs::permissions(driver, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // A backend that only its owner may run is run as its owner (root when the
    // tests run as root), so it may write here.
    fs::path backend = dir_ / "bin/backend/vepfile";
    WriteFile(backend,
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && { echo 'direct vepfile \"Unknown\" \"vep test output\"'; exit 0; }\n"
              "out=\"${DEVICE_URI#vepfile:}.$1\"\n"
              "if [ $# -ge 6 ]; then exec cat \"$6\" >\"$out\"; else exec cat >\"$out\"; fi\n");
    fs::permissions(backend, fs::perms::owner_all);
  }

  std::string Queue(const std::string& name, bool accepting) const {
    return "<Printer " + name + ">\nDeviceURI vepfile:" + (dir_ / "out" / name).string() +
           "\nState Idle\nAccepting " + (accepting ? "Yes" : "No") + "\n</Printer>\n";
  }

  void Start() {
    std::string conf = dir_ / "cupsd.conf";
    std::string files = dir_ / "cups-files.conf";
    std::string out = dir_ / "log/cupsd.out";
    std::vector<char*> argv = {const_cast<char*>("cupsd"),
                               const_cast<char*>("-f"),
                               const_cast<char*>("-c"),
                               conf.data(),
                               const_cast<char*>("-s"),
                               files.data(),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int rc = posix_spawn(&pid_, kCupsd, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = -1;
      return;
    }
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!running_ && std::chrono::steady_clock::now() < deadline) {
      if (http_t* http = Connect()) {
        httpClose(http);
        running_ = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }

  http_t* Connect() const {
    return httpConnect2(Socket().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 1000,
                        nullptr);
  }

  std::vector<QueuedJob> Jobs(const std::string& queue, int which) const {
    std::vector<QueuedJob> found;
    http_t* http = Connect();
    if (http == nullptr) return found;
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, which);
    for (int i = 0; i < count; ++i) {
      found.push_back({jobs[i].id, jobs[i].state, jobs[i].format ? jobs[i].format : ""});
    }
    cupsFreeJobs(count, jobs);
    httpClose(http);
    std::sort(found.begin(), found.end(),
              [](const QueuedJob& a, const QueuedJob& b) { return a.id < b.id; });
    return found;
  }

  fs::path dir_;
  pid_t pid_ = -1;
  bool running_ = false;
};

// Points libcups at nothing but this test's own scheduler, or at none at all.
class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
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
    if (!HaveCupsd()) GTEST_SKIP() << kCupsd << " is not installed";
    StartScheduler();
  }
};

TEST_F(CupsPrinterTest, NoSchedulerIsFoundOutAtTheStart) {
  for (std::string server : {(dir_ / "no-such.sock").string(), std::string("127.0.0.1:1")}) {
    SCOPED_TRACE(server);
    cupsSetServer(server.c_str());
    std::string error;
    EXPECT_EQ(pc::OpenCupsPrinter("vep-test", error), nullptr);
    EXPECT_THAT(error, HasSubstr("lp:vep-test"));
    EXPECT_THAT(error, HasSubstr("cannot reach the CUPS scheduler at " + server));
  }
}

TEST_F(CupsSchedulerTest, MissingQueueIsFoundOutAtTheStart) {
  std::string error;
  EXPECT_EQ(pc::OpenCupsPrinter("no-such-queue", error), nullptr);
  EXPECT_THAT(error, HasSubstr("lp:no-such-queue: no such queue"));
  EXPECT_NE(pc::OpenCupsPrinter("vep-test", error), nullptr) << error;
  EXPECT_NE(pc::OpenCupsPrinter("vep-closed", error), nullptr) << "it may accept jobs later";
}

TEST_F(CupsPrinterTest, SchedulerGoneLaterFailsEveryWriteOfTheJobAsAPrinterThatIsOff) {
  for (std::string server : {(dir_ / "no-such.sock").string(), std::string("127.0.0.1:1")}) {
    SCOPED_TRACE(server);
    cupsSetServer(server.c_str());
    auto sink = std::make_unique<pc::CupsPrinter>("vep-test");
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
  std::string error;
  auto sink = pc::OpenCupsPrinter("vep-test", error);
  ASSERT_NE(sink, nullptr) << error;
  pc::CupsPrinter& cups = *sink;
  pc::PrinterPort port(boundary_, std::move(sink));

  EXPECT_TRUE(port.Write(setup));
  EXPECT_TRUE(port.Write(labels));
  port.EndJob();
  port.EndJob();  // nothing gathered since: no empty job
  EXPECT_TRUE(port.Write(setup));
  EXPECT_TRUE(port.Write(reset));
  port.sink().Close();

  auto jobs = scheduler_->WaitForFinishedJobs("vep-test", 2);
  ASSERT_EQ(jobs.size(), 2u) << scheduler_->Log();
  for (const QueuedJob& job : jobs) {
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(job.format, CUPS_FORMAT_RAW);
  }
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
  EXPECT_EQ(cups.Write("\x1b@").taken, 2u);
  cups.Close();
  ASSERT_EQ(scheduler_->WaitForFinishedJobs("vep-test", 1).size(), 1u) << scheduler_->Log();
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
  for (char c : labels) ASSERT_EQ(Put(cups, c), PrinterStatus::kAccepted);

  scheduler_->RejectJobs("vep-test");
  cups.EndJob();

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
  cups.EndJob();

  StartScheduler();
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
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[0].id).size(), pc::CupsPrinter::kMaxJobBytes);
  EXPECT_EQ(scheduler_->JobBytes("vep-test", jobs[1].id), "A");
  EXPECT_EQ(cups.LostBytes(), 0u);
}

}  // namespace
}  // namespace vep

namespace vep {
namespace {

// Labels on a sheet stock go to the queue as a PDF job, for its driver.
TEST_F(CupsSchedulerTest, APdfGoesAsOneJobOfItsFormat) {
  const std::string pdf = "%PDF-1.5\n% the labels\n%%EOF\n";
  EXPECT_EQ(pc::SubmitPdfJob("vep-test", pdf), "");
  auto jobs = scheduler_->WaitForFinishedJobs("vep-test", 1);
  ASSERT_EQ(jobs.size(), 1u) << scheduler_->Log();
  EXPECT_EQ(jobs[0].format, CUPS_FORMAT_PDF);
  EXPECT_NE(pc::SubmitPdfJob("vep-no-such-queue", pdf), "");
}

}  // namespace
}  // namespace vep
