/*
 * Runs a real cupsd on files of its own and reads back what its queues did. The constructor writes
 * the configuration, spawns the daemon and polls its socket until a connection succeeds; the
 * destructor stops it. Queries about jobs open a connection, send one request and close it again,
 * so no connection is kept between calls. Job contents do not come through CUPS: they are read
 * from the files that the backend script writes under "out".
 */
#include "support/private_scheduler.h"

#include <fcntl.h>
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
#include <thread>

#include "support/temp_dir.h"

// POSIX leaves it to the program to declare this; Start hands it on, so cupsd inherits the test's
// environment.
extern char** environ;

namespace vep::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kPdfToPdf = "/usr/lib/cups/filter/pdftopdf";
// The longest wait for the scheduler to come up and for jobs to finish. Both loops look again
// every 20 ms and stop as soon as they have what they want.
constexpr auto kPatience = std::chrono::seconds(15);

// Sets mode 0755 in place of the old mode. The scheduler's directory needs it because mkdtemp
// makes it 0700, closed to other users.
void MakeRunnable(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

std::string PpdHead(const std::string& model) {
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
         "*PCFileName: \"VEPTEST.PPD\"\n*Manufacturer: \"vep\"\n*Product: \"(" +
         model + ")\"\n*ModelName: \"" + model + "\"\n*NickName: \"" + model +
         "\"\n*ShortNickName: \"" + model + "\"\n";
}

// A printer that takes PDF, on Letter or A4 or a page of any size, with the
// margins a laser printer cannot print in; pdftopdf lays each job out for it.
std::string PdfPpd(const std::string& default_size) {
  // In the cupsFilter2 line, "-" means that no driver program is needed, so cupsd has only to
  // bring the job to application/vnd.cups-pdf. Margins and sizes are in points: 12 is 1/6 in.
  std::string ppd = PpdHead("vep pdf printer") +
                    "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
                    "*HWMargins: 12 12 12 12\n*VariablePaperSize: True\n"
                    "*MaxMediaWidth: \"1200\"\n*MaxMediaHeight: \"1800\"\n"
                    "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]>>setpagedevice\"\n"
                    "*ParamCustomPageSize Width: 1 points 36 1200\n"
                    "*ParamCustomPageSize Height: 2 points 36 1800\n"
                    "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
                    "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                    "*ParamCustomPageSize Orientation: 5 int 0 0\n";
  // In points, 72 to the inch: Letter is 612 by 792, that is 8.5 by 11 in.
  struct Size {
    const char* name;
    int width, height;
  };
  // PPD files state the page choices twice, under both keywords, with the same sizes and the same
  // default.
  for (const char* keyword : {"PageSize", "PageRegion"}) {
    ppd += "*OpenUI *" + std::string(keyword) + ": PickOne\n*Default" + keyword + ": " +
           default_size + "\n";
    for (const Size& s : {Size{"Letter", 612, 792}, Size{"A4", 595, 842}}) {
      ppd += "*" + std::string(keyword) + " " + s.name + ": \"<</PageSize[" +
             std::to_string(s.width) + " " + std::to_string(s.height) + "]>>setpagedevice\"\n";
    }
    ppd += "*CloseUI: *" + std::string(keyword) + "\n";
  }
  ppd +=
      "*DefaultImageableArea: " + default_size + "\n*DefaultPaperDimension: " + default_size + "\n";
  // The area is left, bottom, right, top: A4 gives "12 12 583 830", the sheet less 12 points on
  // each side.
  for (const Size& s : {Size{"Letter", 612, 792}, Size{"A4", 595, 842}}) {
    ppd += "*ImageableArea " + std::string(s.name) + ": \"12 12 " + std::to_string(s.width - 12) +
           " " + std::to_string(s.height - 12) + "\"\n*PaperDimension " + s.name + ": \"" +
           std::to_string(s.width) + " " + std::to_string(s.height) + "\"\n";
  }
  return ppd;
}

}  // namespace

// mkdtemp replaces the six X in the string itself, so the name returned is the directory made. A
// failure is recorded against the running test and does not throw.
fs::path SchedulerDir() {
  std::string name = "/tmp/vep-cups-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  return name;
}

// The order matters: cupsd reads its configuration files as it starts.
PrivateScheduler::PrivateScheduler(fs::path dir) : dir_(std::move(dir)) {
  Configure();
  Start();
}

PrivateScheduler::~PrivateScheduler() {
  // The guard keeps kill from being called with -1, which would signal every process the user may
  // signal. Waiting for the exit leaves no zombie, and cupsd is gone before the caller goes on.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string PrivateScheduler::WhyNoPdfQueues() {
  if (access(kPdfToPdf, X_OK) != 0) {
    return std::string(kPdfToPdf) + " is not installed (Debian package cups-filters-core-drivers)";
  }
  return "";
}

std::string PrivateScheduler::Log() const { return FileBytes(dir_ / "log/error_log"); }

// Must match the name that the backend script in Configure builds: job 7 of "vep-a4" is
// out/vep-a4.7.
std::string PrivateScheduler::JobFile(const std::string& queue, int job_id) const {
  return dir_ / "out" / (queue + "." + std::to_string(job_id));
}

std::string PrivateScheduler::JobBytes(const std::string& queue, int job_id) const {
  return FileBytes(JobFile(queue, job_id));
}

// Gives up after kPatience and returns what there is, so the result can hold fewer than count
// jobs. For CUPS, completed takes in cancelled and aborted jobs too, so the state needs its own
// check.
std::vector<QueuedJob> PrivateScheduler::WaitForFinishedJobs(const std::string& queue,
                                                             std::size_t count) const {
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::vector<QueuedJob> finished = Jobs(queue, CUPS_WHICHJOBS_COMPLETED);
  while (finished.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    finished = Jobs(queue, CUPS_WHICHJOBS_COMPLETED);
  }
  return finished;
}

std::vector<QueuedJob> PrivateScheduler::AllJobs(const std::string& queue) const {
  return Jobs(queue, CUPS_WHICHJOBS_ALL);
}

std::string PrivateScheduler::JobAttribute(int job_id, const std::string& name) const {
  http_t* http = Connect();
  if (http == nullptr) return "";
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  // cupsDoRequest frees the request, so only the response is deleted here. A request that fails
  // outright gives a null response, which ippFindAttribute and ippDelete accept, and the value
  // stays empty.
  ipp_t* response = cupsDoRequest(http, request, "/");
  std::string value;
  // IPP_TAG_ZERO matches an attribute of any type.
  if (ipp_attribute_t* attr = ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO)) {
    char text[1024];
    ippAttributeString(attr, text, sizeof text);
    value = text;
  }
  ippDelete(response);
  httpClose(http);
  return value;
}

void PrivateScheduler::RejectJobs(const std::string& queue) const {
  http_t* http = Connect();
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_REJECT_JOBS);
  std::string uri = "ipp://localhost/printers/" + queue;
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippDelete(cupsDoRequest(http, request, "/admin/"));
  // The success codes of IPP run up to this one, so a larger status means that the scheduler
  // turned the request down.
  EXPECT_LE(cupsLastError(), IPP_STATUS_OK_CONFLICTING) << cupsLastErrorString();
  httpClose(http);
}

// Lays out the directories first, as the files below go into them. The paths here must agree with
// those that Start, Log and JobFile use.
void PrivateScheduler::Configure() const {
  const std::string dir = dir_.string();
  for (const char* sub :
       {"spool/tmp", "cache", "state", "log", "out", "ppd", "bin/backend", "bin/filter"}) {
    fs::create_directories(dir_ / sub);
  }
  // The driver runs as cupsd's unprivileged user, which must reach it.
  MakeRunnable(dir_);
  // ServerBin points at the private "bin", so cupsd looks there for its helper programs as well as
  // for filters and backends. The helpers are the system's, through this link; the filters and the
  // backend are the test's own.
  fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ / "bin/daemon");
  WriteFile(dir_ / "cupsd.conf",
            "Listen " + Socket() +
                "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                "</Policy>\n");
  // All that cupsd writes goes below the scheduler's directory. DataDir alone stays the system's,
  // for the file types and conversion rules installed there.
  WriteFile(dir_ / "cups-files.conf",
            "FileDevice Yes\nServerRoot " + dir + "\nServerBin " + dir +
                "/bin\nDataDir /usr/share/cups\nRequestRoot " + dir + "/spool\nTempDir " + dir +
                "/spool/tmp\nCacheDir " + dir + "/cache\nStateDir " + dir + "/state\nErrorLog " +
                dir + "/log/error_log\nAccessLog " + dir + "/log/access_log\nPageLog " + dir +
                "/log/page_log\nPrintcap " + dir + "/printcap\n");
  // cupsd finds a queue's PPD by the queue's name, as ppd/NAME.ppd. "vep-closed" gets none.
  WriteFile(dir_ / "printers.conf", Queue("vep-test", true) + Queue("vep-closed", false) +
                                        Queue("vep-letter", true) + Queue("vep-a4", true));
  // A job that is filtered from either type comes out as the script's one fixed line, so its
  // output cannot be mistaken for the bytes that were sent.
  WriteFile(dir_ / "ppd/vep-test.ppd",
            PpdHead("vep test driver") +
                "*cupsFilter: \"application/octet-stream 0 vep-rewrite\"\n"
                "*cupsFilter: \"application/pdf 0 vep-rewrite\"\n"
                "*OpenUI *PageSize: PickOne\n*DefaultPageSize: Label\n*PageSize Label/Label: \"\"\n"
                "*CloseUI: *PageSize\n");
  WriteFile(dir_ / "ppd/vep-letter.ppd", PdfPpd("Letter"));
  WriteFile(dir_ / "ppd/vep-a4.ppd", PdfPpd("A4"));
  fs::path driver = dir_ / "bin/filter/vep-rewrite";
  WriteFile(driver, "#!/bin/sh\necho 'rewritten by the driver'\n");
  MakeRunnable(driver);
  // Linked only when the program is there, so that the queues that do not print PDF work without
  // it.
  if (WhyNoPdfQueues().empty()) fs::create_symlink(kPdfToPdf, dir_ / "bin/filter/pdftopdf");
  // A backend that only its owner may run is run as its owner (root when the
  // tests run as root), so it may write here.
  fs::path backend = dir_ / "bin/backend/vepfile";
  // cupsd runs a backend without arguments to list its devices. For a job, $1 is the job's id and
  // a sixth argument, when given, names the file to print; without it the data comes on standard
  // input. With DEVICE_URI vepfile:/tmp/d/out/vep-a4 and job 7 the output is /tmp/d/out/vep-a4.7.
  WriteFile(backend,
            "#!/bin/sh\n"
            "[ $# -eq 0 ] && { echo 'direct vepfile \"Unknown\" \"vep test output\"'; exit 0; }\n"
            "out=\"${DEVICE_URI#vepfile:}.$1\"\n"
            "if [ $# -ge 6 ]; then exec cat \"$6\" >\"$out\"; else exec cat >\"$out\"; fi\n");
  fs::permissions(backend, fs::perms::owner_all);
}

// The path in the URI is only the start of an output file's name; the backend adds the job's id.
std::string PrivateScheduler::Queue(const std::string& name, bool accepting) const {
  return "<Printer " + name + ">\nDeviceURI vepfile:" + (dir_ / "out" / name).string() +
         "\nState Idle\nAccepting " + (accepting ? "Yes" : "No") + "\n</Printer>\n";
}

void PrivateScheduler::Start() {
  std::string conf = dir_ / "cupsd.conf";
  std::string files = dir_ / "cups-files.conf";
  std::string out = dir_ / "log/cupsd.out";
  // The array points into conf and files, which must live until the spawn. With -f cupsd stays in
  // the foreground, so pid_ is the daemon itself and the destructor can stop it.
  std::vector<char*> argv = {const_cast<char*>("cupsd"),
                             const_cast<char*>("-f"),
                             const_cast<char*>("-c"),
                             conf.data(),
                             const_cast<char*>("-s"),
                             files.data(),
                             nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these actions out in order: standard output goes to the file first, then
  // standard error becomes a copy of it.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // posix_spawn returns its error number and does not set errno. After a failure pid_ goes back to
  // -1, so the destructor has nothing to stop.
  int rc = posix_spawn(&pid_, kCupsd, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  // A connection that succeeds is the sign that cupsd is ready. If none does in time, running_
  // stays false but pid_ stays set, so the process is still stopped at the end.
  while (!running_ && std::chrono::steady_clock::now() < deadline) {
    if (http_t* http = Connect()) {
      httpClose(http);
      running_ = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

// The socket's path stands in for the host name and the port is unused. It blocks, with a limit of
// 1000 ms to connect; the result is null on failure, and otherwise the caller must close it.
http_t* PrivateScheduler::Connect() const {
  return httpConnect2(Socket().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 1000,
                      nullptr);
}

std::vector<QueuedJob> PrivateScheduler::Jobs(const std::string& queue, int which) const {
  std::vector<QueuedJob> found;
  http_t* http = Connect();
  if (http == nullptr) return found;
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, not just the caller's. A failed call returns -1, so the
  // loop does not run and the result is empty.
  int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, which);
  for (int i = 0; i < count; ++i) {
    found.push_back({jobs[i].id, jobs[i].state, jobs[i].format ? jobs[i].format : ""});
  }
  cupsFreeJobs(count, jobs);
  httpClose(http);
  // The scheduler gives out rising ids, so this order is oldest first.
  std::sort(found.begin(), found.end(),
            [](const QueuedJob& a, const QueuedJob& b) { return a.id < b.id; });
  return found;
}

}  // namespace vep::test
