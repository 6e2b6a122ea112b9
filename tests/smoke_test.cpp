// The real program in a real terminal: tmux at 80 x 25, driven with keys and
// read back from the screen.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/fixture_image.h"
#include "support/program_flow.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/zip_of_zeros.h"

namespace vep::test {
namespace {

class SmokeTest : public ::testing::Test {
 protected:
  // Starts the program from a shell script in the terminal, with the options
  // given, after the shell commands of setup (limits); the script tells its
  // exit status and keeps the terminal settings from before and after it.
  // Like an interactive shell, the script outlives a Ctrl-C meant for vep.
  void Start(const std::string& options, const std::string& setup = "") {
    WriteFile(dir / "run.sh", "trap true INT\nstty -g > before.tty\n(" + setup + " exec " +
                                  Quote(VEP_BINARY) + " --printer=labels.prn --sound=off " +
                                  options +
                                  ")\nstatus=$?\nstty -g > after.tty\necho \"vep exited "
                                  "$status\"\n");
    // Typed before the shell's first prompt, the command would echo ahead of it.
    ASSERT_TRUE(tmux.WaitFor("$")) << tmux.Screen();
    tmux.Type("sh run.sh");
    tmux.Keys("Enter");
  }
  // Waits for a text, then presses keys. Once a wait has failed the rest of
  // the script is pointless, so it is skipped rather than waited through.
  void At(const std::string& text, const std::string& keys) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tmux.WaitFor(text)) << "never saw \"" << text << "\" on\n" << tmux.Screen();
    tmux.Keys(keys);
  }
  // Enter at every question of the title, code and notes: what the disk offers.
  void TakeTheTitleCodeAndNotesOffered() {
    At("What is the new TITLE ?", "Enter");
    At("Is this the TITLE you want to use?", "Enter");
    At("Do you want a library reference on the label?", "Enter");
    At("Use what 6 Alphanumeric characters ?", "Enter");
    At("Is this the CODE you want to use?", "Enter");
    At("What NOTES do you want on the Label?", "Enter Enter Enter Enter");
  }
  // The program has ended with the status given and left the terminal as it
  // was: the shell's own screen is back, and its settings too.
  void ExpectBackAtTheShell(int status = 0) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tmux.WaitFor("vep exited")) << tmux.Screen();
    const std::string screen = tmux.Screen();
    const std::string exited = "vep exited " + std::to_string(status) + "\n";
    ASSERT_NE(screen.find(exited), std::string::npos) << screen;
    EXPECT_LT(screen.find("$ sh run.sh"), screen.find(exited)) << screen;
    EXPECT_FALSE(FileBytes(dir / "before.tty").empty());
    EXPECT_EQ(FileBytes(dir / "after.tty"), FileBytes(dir / "before.tty"));
  }

  TempDir dir;
  TmuxSession tmux{dir.path()};
};

TEST_F(SmokeTest, EscAtTheFirstMenuEndsTheProgramAndGivesTheTerminalBack) {
  Start("");
  ASSERT_TRUE(tmux.WaitFor("2 in. Flat Label")) << tmux.Screen();
  const std::string menu = tmux.Screen();
  EXPECT_NE(menu.find("Use CURSOR & ENTER"), std::string::npos) << menu;
  EXPECT_NE(menu.find("3 in. Wraparound"), std::string::npos) << menu;
  At("Press Esc to Quit", "Escape");
  At("PRESS any key to go to DOS", "x");
  ExpectBackAtTheShell();
  EXPECT_EQ(FileBytes(dir / "labels.prn"), kSkipPerforationOff + kResetPrinter);
}

TEST_F(SmokeTest, WithoutDriveAItsClosingLineSaysHowToGiveOne) {
  Start("");
  At("Press Esc to Quit", "Escape");
  At("PRESS any key to go to DOS", "x");
  ExpectBackAtTheShell();
  EXPECT_NE(tmux.Screen().find("vep: drive A: was not given; name a diskette with "
                               "--drive-a=IMAGE|DEVICE|FOLDER\nvep: 0 labels appended"),
            std::string::npos)
      << tmux.Screen();
}

TEST_F(SmokeTest, BytesThatNeverReachedThePrinterAreReportedAndEndTheRunWithStatus1) {
  Start("--printer=/dev/full");
  At("Press Esc to Quit", "Escape");
  At("PRESS any key to go to DOS", "x");
  ASSERT_TRUE(tmux.WaitFor("vep exited")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("vep: 4 bytes did not reach the printer /dev/full: the printer is out of "
                        "paper.\nvep exited 1\n"),
            std::string::npos)
      << screen;
}

// A printer file that may not grow makes every write fail instead of ending
// the program; Ctrl-C then ends it the ordinary way, with the report of what
// the printer lost, and the shell learns of the signal.
TEST_F(SmokeTest, CtrlCAfterFailedPrinterWritesReportsThemAndGivesTheTerminalBack) {
  Start("", "ulimit -f 0;");
  At("Press Esc to Quit", "C-c");
  ExpectBackAtTheShell(128 + SIGINT);
  EXPECT_NE(tmux.Screen().find("did not reach the printer labels.prn"), std::string::npos)
      << tmux.Screen();
}

// Shell commands for Start's setup: the program's process id goes to
// vep.pid, and its standard error to errors.txt.
constexpr const char* kKeepPid = "sh -c 'echo $PPID' > vep.pid; exec 2> errors.txt;";

int ProgramPid(const TempDir& dir) { return std::stoi(FileBytes(dir / "vep.pid")); }

// Every signal that ends the program, a fault included, ends it with the
// report of what the printer lost, the same as SIGTERM's.
class SignalEnding : public SmokeTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalEnding, ReportsTheBytesThePrinterLost) {
  const int sig = GetParam();
  Start("--printer=/dev/full", kKeepPid + std::string(" ulimit -c 0;"));
  At("Press Esc to Quit", "");
  if (HasFatalFailure()) return;
  ASSERT_EQ(::kill(ProgramPid(dir), sig), 0);
  ExpectBackAtTheShell(128 + sig);
  EXPECT_EQ(FileBytes(dir / "errors.txt"),
            "vep: drive A: was not given; name a diskette with --drive-a=IMAGE|DEVICE|FOLDER\n"
            "vep: 0 labels printed to /dev/full\nvep: 2 bytes did not reach the printer "
            "/dev/full: the printer is out of paper.\n");
}

INSTANTIATE_TEST_SUITE_P(SmokeTest, SignalEnding,
                         ::testing::Values(SIGTERM, SIGUSR1, SIGALRM, SIGQUIT, SIGSEGV, SIGRTMIN),
                         [](const ::testing::TestParamInfo<int>& param) {
                           const char* name = sigabbrev_np(param.param);
                           return std::string(name != nullptr ? name : "RTMIN");
                         });

// A FIFO as the printer, whose reader takes nothing: what is written stays in
// its small buffer, and once that is full a write waits for the reader.
class StuckFifo {
 public:
  explicit StuckFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    // Open for writing too, the FIFO never reads as ended.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) capacity_ = ::fcntl(fd_, F_SETPIPE_SZ, 4096);
  }
  ~StuckFifo() {
    if (fd_ >= 0) ::close(fd_);
  }
  StuckFifo(const StuckFifo&) = delete;
  StuckFifo& operator=(const StuckFifo&) = delete;

  bool Ready() const { return capacity_ > 0; }
  // Whether the buffer fills up (the next write of a label does not fit) in time.
  bool Fills(std::chrono::seconds within) const {
    constexpr int kLongestWrite = 256;
    const auto give_up = std::chrono::steady_clock::now() + within;
    int queued = 0;
    while (std::chrono::steady_clock::now() < give_up) {
      if (::ioctl(fd_, FIONREAD, &queued) == 0 && queued >= capacity_ - kLongestWrite) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  int fd_ = -1;
  int capacity_ = 0;
};

// How long the program takes to end after the signal.
double SecondsToEnd(TmuxSession& tmux, int pid, int sig) {
  const auto sent = std::chrono::steady_clock::now();
  if (::kill(pid, sig) != 0) return -1;
  if (!tmux.WaitFor("vep exited", 30)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
}

// A generous bound for "soon": a program that waits out its printer's time-out
// or reads an archive to its end takes several times as long.
constexpr double kSoon = 2.0;

// SIGTERM while a printer that takes nothing holds up a label: the program
// waits no longer for it and ends with the report of the bytes it lost.
TEST_F(SmokeTest, SigtermEndsAWriteToABlockedPrinterSoon) {
  StuckFifo fifo(dir / "printer.fifo");
  ASSERT_TRUE(fifo.Ready());
  const std::string image = BuildImage(FixtureImage({File("PROGRAM.EXE", "p")}), dir.path());
  Start("--printer=printer.fifo --printer-timeout=30 --drive-a=" + Quote(image), kKeepPid);
  At("Press Esc to Quit", "Enter");
  At("Desired  Drive", "Enter");
  At("Type of Label Desired", "Enter");
  TakeTheTitleCodeAndNotesOffered();
  At("How many labels do you want to print? (1-99)", "9 Enter");
  At("Is one label for the original Master Disk? (Y/N)", "n");
  At("Hit ANY KEY to continue", "x");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(fifo.Fills(std::chrono::seconds(30))) << "the printer never filled up";
  const double seconds = SecondsToEnd(tmux, ProgramPid(dir), SIGTERM);
  EXPECT_GE(seconds, 0) << tmux.Screen();
  EXPECT_LT(seconds, kSoon);
  ExpectBackAtTheShell(128 + SIGTERM);
  const std::string errors = FileBytes(dir / "errors.txt");
  EXPECT_TRUE(errors.starts_with("vep: 6 labels printed to printer.fifo\nvep: ")) << errors;
  EXPECT_TRUE(
      errors.ends_with(" did not reach the printer printer.fifo: the printer did not take "
                       "them before the program ended.\n"))
      << errors;
}

// An archive whose members take seconds to inflate, each judged whole when
// the program starts on it as drive A: the program stops reading it when
// asked to end.
TEST_F(SmokeTest, SigtermEndsTheProgramSoonWhileAnArchiveIsRead) {
  WriteTarGzOfZeros(dir / "slow.tar.gz", 40, 60 << 20);
  Start("--drive-a=slow.tar.gz", kKeepPid);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(dir / "vep.pid") && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // well into the archive
  ASSERT_EQ(tmux.Screen().find("Press Esc to Quit"), std::string::npos) << "read already";
  const double seconds = SecondsToEnd(tmux, ProgramPid(dir), SIGTERM);
  EXPECT_GE(seconds, 0) << tmux.Screen();
  EXPECT_LT(seconds, kSoon);
  ExpectBackAtTheShell(128 + SIGTERM);
}

TEST_F(SmokeTest, ATerminalThatCannotMoveTheCursorIsRefused) {
  Start("", "TERM=dumb; export TERM;");
  ExpectBackAtTheShell(2);
  EXPECT_NE(tmux.Screen().find("vep: the terminal type \"dumb\" cannot move the cursor"),
            std::string::npos)
      << tmux.Screen();
}

// With no descriptor left to read the terminal's entry with, the program says
// why and ends as any refusal at start does, the terminal as it was.
TEST_F(SmokeTest, ATerminalThatCannotBeSetUpIsRefused) {
  Start("", "ulimit -n 7;");
  ExpectBackAtTheShell(2);
  EXPECT_NE(tmux.Screen().find("vep: cannot set up the terminal: too many open files"),
            std::string::npos)
      << tmux.Screen();
}

TEST_F(SmokeTest, ATypicalJobPrintsTwoLabelsIntoThePrinterFile) {
  const std::string image = BuildImage(
      FixtureImage({File("NOTES.TXT", "some notes"), File("PROGRAM.EXE", std::string(4000, 'p'))})
          .Label("SMOKE"),
      dir.path());
  Start("--drive-a=" + Quote(image));
  At("Press Esc to Quit", "Down Down Enter");  // 2 7/8 in. wraparound
  At("Desired  Drive", "Enter");               // drive A:
  At("Type of Label Desired", "Enter");        // Logo + Notes + Files
  TakeTheTitleCodeAndNotesOffered();
  At("How many labels do you want to print? (1-99)", "2 Enter");
  At("Is one label for the original Master Disk? (Y/N)", "y");
  At("Hit ANY KEY to continue", "x");
  At("Would you like to print more Labels for this disk ?", "Enter");
  At("Would you like to print Labels for a different disk", "Enter");
  At("PRESS any key to go to DOS", "x");
  ExpectBackAtTheShell();
  EXPECT_NE(tmux.Screen().find("vep: 2 labels appended to labels.prn (now 2 labels)\nvep exited 0"),
            std::string::npos)
      << tmux.Screen();

  const std::string printed = FileBytes(dir / "labels.prn");
  EXPECT_EQ(FormFeeds(printed), 2);
  EXPECT_EQ(Occurrences(printed, kTitleOn + "SMOKE               M\r\n"), 1);
  EXPECT_EQ(Occurrences(printed, kTitleOn + "SMOKE               *\r\n"), 1);
  EXPECT_EQ(Occurrences(printed, "NOTES   .TXT \xB3 PROGRAM .EXE \xB3"), 2);
  EXPECT_TRUE(printed.starts_with(kSkipPerforationOff + PrinterSetUp(23, 12)));
  EXPECT_TRUE(printed.ends_with(kResetPrinter));
}

// Keys sent together reach the program in one read of the terminal, as over
// a slow line: each press counts, and the key sent with them comes after them.
TEST_F(SmokeTest, FunctionKeysSentTogetherCountOncePerPress) {
  const std::string image =
      BuildImage(FixtureImage({File("PROGRAM.EXE", "p")}).Label("TOGETHER"), dir.path());
  Start("--drive-a=" + Quote(image));
  At("Press Esc to Quit", "F5 F5");
  At("Sound Off", "Down Down Enter");  // on, then off again
  At("Desired  Drive", "Enter");
  At("Type of Label Desired", "Enter");
  TakeTheTitleCodeAndNotesOffered();
  At("How many labels do you want to print? (1-99)", "1 Enter");
  At("Is one label for the original Master Disk? (Y/N)", "n");
  At("Hit ANY KEY to continue", "F8 F8 F8 x");
  At("Would you like to print more Labels for this disk ?", "Enter");
  At("Would you like to print Labels for a different disk", "Enter");
  At("PRESS any key to go to DOS", "x");
  ExpectBackAtTheShell();

  const std::string feed =
      Code(LineSpacing2) + "\r\n" + PrinterSetUp(23, 2) + Code(LineSpacing8) + "\r\n";
  const std::string printed = FileBytes(dir / "labels.prn");
  const std::string job_start = kSkipPerforationOff + PrinterSetUp(23, 12) + kPaperOutDetectOff;
  EXPECT_TRUE(printed.starts_with(job_start + feed + feed + feed + kFxTextMode))
      << "three feeds, then the label";
  EXPECT_EQ(FormFeeds(printed), 1);
}

// A way to end the program while it waits at a question, and the exit
// status it leaves.
struct Ending {
  const char* name;
  void (*end)(TmuxSession& tmux, int pid);
  int status;
};

class SheetPdfEnding : public SmokeTest, public ::testing::WithParamInterface<Ending> {};

// Labels on a sheet stock go into a PDF that is complete after every print
// job: however the program ends later, it leaves the PDF whole.
TEST_P(SheetPdfEnding, APdfOfSheetsIsWholeAfter) {
  const std::string image =
      BuildImage(FixtureImage({File("PROGRAM.EXE", "p")}).Label("SHEETS"), dir.path());
  Start("--stock='Avery 5196' --printer=pdf:labels.pdf --drive-a=" + Quote(image),
        "sh -c 'echo $PPID' > vep.pid;");  // the shell that becomes vep
  At("Press Esc to Quit", "Down Down Enter");
  At("Desired  Drive", "Enter");
  At("Type of Label Desired", "Enter");
  TakeTheTitleCodeAndNotesOffered();
  At("How many labels do you want to print? (1-99)", "1 1");  // a full field is taken
  At("Is one label for the original Master Disk? (Y/N)", "n");
  At("Hit ANY KEY to continue", "x");
  At("Would you like to print more Labels for this disk ?", "");
  if (HasFatalFailure()) return;
  GetParam().end(tmux, std::stoi(FileBytes(dir / "vep.pid")));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tmux.WaitFor("vep exited")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("vep exited " + std::to_string(GetParam().status)),
            std::string::npos)
      << tmux.Screen();
  const std::string info = dir / "info.txt";
  std::system(("pdfinfo " + Quote(dir / "labels.pdf") + " > " + Quote(info) + " 2>&1").c_str());
  EXPECT_NE(FileBytes(info).find("Pages:           2"), std::string::npos)
      << "eleven labels on two sheets of nine\n"
      << FileBytes(info);
  EXPECT_FALSE(std::filesystem::exists(dir / "labels.pdf.part"));
  EXPECT_EQ(FileBytes(dir / "labels.prn"), "") << "no byte for a dot-matrix printer";
}

INSTANTIATE_TEST_SUITE_P(
    SmokeTest, SheetPdfEnding,
    ::testing::Values(
        Ending{"Sigterm", [](TmuxSession&, int pid) { ASSERT_EQ(::kill(pid, SIGTERM), 0); },
               128 + SIGTERM},
        Ending{"CtrlC", [](TmuxSession& tmux, int) { tmux.Keys("C-c"); }, 128 + SIGINT},
        Ending{"F10",
               [](TmuxSession& tmux, int) {
                 tmux.Keys("F10");
                 ASSERT_TRUE(tmux.WaitFor("PRESS any key to go to DOS")) << tmux.Screen();
                 tmux.Keys("x");
               },
               0}),
    [](const ::testing::TestParamInfo<Ending>& param) { return std::string(param.param.name); });

// The sound library is loaded when a tone sounds, not with the program.
TEST(Program, StartsWithoutTheSoundLibrary) {
  std::FILE* ldd = ::popen(("LD_TRACE_LOADED_OBJECTS=1 " + Quote(VEP_BINARY)).c_str(), "r");
  ASSERT_NE(ldd, nullptr);
  std::string loaded;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, ldd)) > 0;)
    loaded.append(buffer, n);
  EXPECT_EQ(::pclose(ldd), 0);
  EXPECT_NE(loaded.find("libc.so"), std::string::npos) << loaded;  // the listing worked
  EXPECT_EQ(loaded.find("libasound"), std::string::npos) << loaded;
}

}  // namespace
}  // namespace vep::test
