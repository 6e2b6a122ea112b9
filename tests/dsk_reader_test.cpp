// vep-dsk-reader, the program that reads libdsk's images for vep: where vep
// finds it, and what becomes of a reader that a damaged image holds up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "media/open_volume.h"
#include "media/short_name.h"
#include "support/fixture_image.h"
#include "support/looped_ldbs.h"
#include "support/processes.h"
#include "support/root_names.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::ChildrenOf;
using test::File;
using test::Quote;
using test::RootNames;
using Clock = std::chrono::steady_clock;

const std::string kReader = std::filesystem::path(VEP_BINARY).parent_path() / "vep-dsk-reader";

// The processes of pid's tree below it.
std::vector<pid_t> DescendantsOf(pid_t pid) {
  std::vector<pid_t> all = ChildrenOf(pid);
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (pid_t child : ChildrenOf(all[i])) all.push_back(child);
  }
  return all;
}

// The processes in after that are not in before.
std::vector<pid_t> Added(std::vector<pid_t> before, std::vector<pid_t> after) {
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<pid_t> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  return added;
}

class DskReaderTest : public ::testing::Test {
 protected:
  DskReaderTest() {
    raw_ = test::BuildImage(
        test::FixtureImage({File("README.TXT", "hello"), File("BIG.DAT", std::string(300000, 'b'))})
            .Size(1440)
            .Label("LIBDSK"),
        dir_.path(), "disk.img");
    Run("dsktrans -otype imd disk.img disk.imd >/dev/null");
    std::filesystem::create_directory(home_);
  }
  std::string Run(const std::string& command) {
    return test::RunTool("cd " + Quote(dir_.path()) + " && " + command);
  }
  // Copies of an LDBS image that libdsk reads but hangs on closing.
  std::vector<std::string> LoopedImages(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      paths.push_back(dir_ / ("looped" + std::to_string(i) + ".ldbs"));
      test::BuildLoopedLdbs(raw_, paths.back());
    }
    return paths;
  }
  // vep --batch of the disks one after another, its error output into the
  // file progress.
  pid_t StartBatch(const std::vector<std::string>& disks) {
    std::vector<std::string> argv = {VEP_BINARY, "--batch", "--jobs=1",
                                     "--printer=" + (dir_ / "out.prn")};
    argv.insert(argv.end(), disks.begin(), disks.end());
    std::vector<char*> pointers;
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, home_.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, progress_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
  }
  // Waits, 20 s at most, until a process below pid runs and still runs a
  // little later (a reader busy on an image, not one answering at once); 0
  // when none did.
  pid_t BusyReaderOf(pid_t pid) {
    for (const auto give_up = Clock::now() + std::chrono::seconds(20); Clock::now() < give_up;) {
      std::vector<pid_t> running;
      for (pid_t below : DescendantsOf(pid)) {
        if (test::State(below) == "R") running.push_back(below);
      }
      ::usleep(50000);
      for (pid_t below : running) {
        if (test::State(below) == "R") return below;
      }
    }
    return 0;
  }

  test::TempDir dir_;
  std::string raw_;
  std::string home_ = dir_ / "home";
  std::string progress_ = dir_ / "progress.txt";
};

const std::vector<std::string> kRoot = {"README.TXT", "BIG.DAT", "LIBDSK"};

// vep looks for the reader beside itself, then in ../libexec/vep/ as make
// install puts it; without it, the images of libdsk's formats are refused
// with a reason and the others still read.
TEST_F(DskReaderTest, VepFindsTheReaderBesideItOrInLibexecAndSaysWhenItIsMissing) {
  struct Case {
    const char* name;
    const char* reader;  // where it is put, from the folder of vep's folder
    std::string line;
  } cases[] = {
      {"beside", "bin/vep-dsk-reader", "disk.imd: 2 files, 1 label\n"},
      {"installed", "libexec/vep/vep-dsk-reader", "disk.imd: 2 files, 1 label\n"},
      {"missing", nullptr,
       "disk.imd: cannot be read (reading IMD images needs vep-dsk-reader, which is not "
       "installed beside vep); skipped\n"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path prefix = dir_ / c.name;
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::copy_file(VEP_BINARY, prefix / "bin" / "vep");
    if (c.reader) {
      std::filesystem::create_directories((prefix / c.reader).parent_path());
      std::filesystem::create_symlink(kReader, prefix / c.reader);
    }
    const std::string printer = std::string(c.name) + ".prn";
    const std::string progress =
        Run(Quote(prefix / "bin" / "vep") + " --batch --printer=" + printer +
            " disk.imd disk.img 2>&1 || true");
    const std::string labels = c.reader ? "2 labels" : "1 label";
    EXPECT_EQ(progress, c.line + "disk.img: 2 files, 1 label\nvep: " + labels + " appended to " +
                            printer + " (now " + labels + ")\n")
        << c.name;
  }
}

// libdsk spins for ever closing this image: its reader is ended at once,
// the image is damaged from then on without a new try, and the next image
// reads in a new reader.
TEST_F(DskReaderTest, AnImageThatHangsTheReaderIsDamagedAtOnceAndTheNextReads) {
  const std::string looped = LoopedImages(1)[0];
  Run("cp disk.imd again.imd");
  EXPECT_EQ(RootNames(looped), kRoot);
  EXPECT_EQ(RootNames(dir_ / "disk.imd"), kRoot) << "the image opened after it";
  EXPECT_EQ(RootNames(dir_ / "again.imd"), kRoot);
  const std::vector<pid_t> readers = ChildrenOf(::getpid());
  EXPECT_EQ(pc::OpenVolume(looped).Reason(), "damaged LDBS image");
  EXPECT_EQ(ChildrenOf(::getpid()), readers) << "a reader was started for the damaged image";
}

// A reader that does not answer in time (stopped here, as a hung one would
// seem) fails the read, and the image is damaged from then on; other
// images read on.
TEST_F(DskReaderTest, AReaderThatDoesNotAnswerFailsItsImageAtOnce) {
  Run("cp disk.imd other.imd");
  auto volume = pc::OpenVolume(dir_ / "disk.imd");
  ASSERT_TRUE(volume) << volume.Reason();
  const std::vector<pid_t> readers = ChildrenOf(::getpid());
  ASSERT_FALSE(readers.empty());
  for (pid_t reader : readers) test::Signal(reader, SIGSTOP, "T");
  EXPECT_FALSE(volume->Read({}, *pc::ToShortName("BIG.DAT"), 1 << 20));
  for (pid_t reader : readers) EXPECT_TRUE(test::Ended(reader)) << reader;
  EXPECT_EQ(RootNames(dir_ / "other.imd"), kRoot);
  EXPECT_EQ(pc::OpenVolume(dir_ / "disk.imd").Reason(), "damaged IMD image");
}

// Killed while its reader is busy on a damaged image, vep leaves no reader
// behind: it ends with vep.
TEST_F(DskReaderTest, NoReaderOutlivesVepKilledWhileItIsBusy) {
  const pid_t vep = StartBatch(LoopedImages(4));
  ASSERT_GT(vep, 0);
  const pid_t reader = BusyReaderOf(vep);
  ASSERT_GT(reader, 0) << "no reader was ever busy";
  ::kill(vep, SIGKILL);
  ::waitpid(vep, nullptr, 0);
  ::usleep(500000);
  EXPECT_TRUE(test::Ended(reader)) << "reader " << reader << " is " << test::State(reader);
}

// SIGTERM while a reader is busy on a damaged image ends the batch at once,
// with its report, and vep waits for every process it started: a batch
// whose readers it left would leave them to this process, the subreaper.
TEST_F(DskReaderTest, SigtermWhileAReaderIsBusyEndsVepWithItsReportAndNoProcessLeft) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::vector<pid_t> before = ChildrenOf(::getpid());
  const pid_t vep = StartBatch(LoopedImages(8));
  ASSERT_GT(vep, 0);
  ASSERT_GT(BusyReaderOf(vep), 0) << "no reader was ever busy";
  const auto sent = Clock::now();
  ::kill(vep, SIGTERM);
  int status = 0;
  ::waitpid(vep, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  const std::vector<pid_t> left = Added(before, ChildrenOf(::getpid()));
  for (pid_t orphan : left) ::waitpid(orphan, nullptr, 0);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  // Waiting for a hung reader's alarm took seconds.
  EXPECT_LT(seconds, 2.0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_NE(test::FileBytes(progress_).find(" appended to "), std::string::npos)
      << test::FileBytes(progress_);
  EXPECT_TRUE(left.empty()) << left.size() << " processes left behind";
}

// A reader that a damaged image crashes leaves no core file in the folder
// vep runs in, whatever the user's limit for core files.
TEST_F(DskReaderTest, AReaderThatCrashesLeavesNoCoreFile) {
  if (test::FileBytes("/proc/sys/kernel/core_pattern").starts_with("|")) {
    GTEST_SKIP() << "core files go to a program here, not to the folder";
  }
  Run("cp " + Quote(std::string(VEP_SOURCE_DIR) + "/tests/data/crashes-libdsk.cqm") +
      " home/bad.cqm");
  const std::string progress = Run("cd home && ulimit -c unlimited && " + Quote(VEP_BINARY) +
                                   " --batch --printer=out.prn bad.cqm 2>&1 || true");
  EXPECT_EQ(progress,
            "bad.cqm: cannot be read (damaged CopyQM image); skipped\n"
            "vep: 0 labels appended to out.prn (now 0 labels)\n");
  for (const auto& file : std::filesystem::directory_iterator(home_)) {
    EXPECT_FALSE(file.path().filename().string().starts_with("core")) << file.path();
  }
}

// An ordinary end too leaves none.
TEST_F(DskReaderTest, VepLeavesNoProcessBehind) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::vector<pid_t> before = ChildrenOf(::getpid());
  Run(Quote(VEP_BINARY) + " --batch --printer=out.prn disk.imd 2>/dev/null");
  const std::vector<pid_t> left = Added(before, ChildrenOf(::getpid()));
  for (pid_t orphan : left) ::waitpid(orphan, nullptr, 0);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_TRUE(left.empty()) << left.size() << " processes left behind";
}

}  // namespace
}  // namespace vep
