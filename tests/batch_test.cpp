/*
 * Runs batches of disk images and folders and checks the labels that reach the printer, the
 * progress lines, the exit status and the catalogue. RunBatchOf parses command words and runs the
 * batch inside the test process with a capturing printer; LabelJobs then cuts the captured bytes
 * into one piece per print job. Interactive types the same choices as keys on a test PC, which
 * gives the labels to compare with. Tests that need a shell, standard output or a signal start the
 * built program instead. The fixture makes fresh disks and a home directory for each test.
 */
#include "app/batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "host/device_printer.h"
#include "program/program.h"
#include "run/printer_tables.h"
#include "support/fixture_image.h"
#include "support/prints_as.h"
#include "support/spoilt_image.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

using test::Dir;
using test::File;
using test::FixtureImage;
using test::PrintsAs;

const std::string kPaperOutDetectOff(kPrinterCode[PaperOutDetectOff]);
const std::string kLabelEnd = std::string(kPrinterCode[FormFeed]) + "\r\n";
const std::string kLineSpacing12(kPrinterCode[LineSpacing12]);

const pc::Date kToday{1988, 3, 15};  // the test PC's date

// Where the labels from a position on end: after FormFeed and a line end,
// which LineSpacing12 and a line end also send.
std::vector<std::size_t> LabelEnds(const std::string& bytes, std::size_t from, std::size_t limit) {
  std::vector<std::size_t> ends;
  // A limit of npos means to the end of the bytes: find then stops the loop by returning npos,
  // which is not below any limit.
  for (std::size_t at = bytes.find(kLabelEnd, from); at < limit;
       at = bytes.find(kLabelEnd, at + 1)) {
    // The match starts at the form feed, which in LineSpacing12 is the third byte, so the whole
    // sequence would begin two bytes earlier; at >= 2 keeps that start within the string.
    const bool spacing =
        at >= 2 && bytes.compare(at - 2, kLineSpacing12.size(), kLineSpacing12) == 0;
    if (!spacing) ends.push_back(at + kLabelEnd.size());
  }
  return ends;
}

// What each print job sent: from its PaperOutDetectOff (the printer prompt)
// to the end of its last label.
std::vector<std::string> LabelJobs(const std::string& bytes) {
  std::vector<std::string> jobs;
  // Each round takes the bytes from one prompt to the next. After the last prompt next is npos,
  // which lets LabelEnds run to the end and then stops the loop.
  for (std::size_t from = bytes.find(kPaperOutDetectOff); from != std::string::npos;) {
    const std::size_t next = bytes.find(kPaperOutDetectOff, from + 1);
    const auto ends = LabelEnds(bytes, from, next);
    // A job without a label still gives an empty entry, so tests that count jobs see it. What
    // follows the last label is dropped, such as the printer reset at the end of a run, which lets
    // a job from the middle of a batch equal the one job of an interactive run.
    jobs.push_back(ends.empty() ? "" : bytes.substr(from, ends.back() - from));
    from = next;
  }
  return jobs;
}

std::size_t LabelCount(const std::string& job) {
  return LabelEnds(job, 0, std::string::npos).size();
}

// The tests fill this by position: Choices{3, 4, 1, false, true} is size 3, style 4, one copy, no
// master disk, LQ printer. A new field belongs at the end, or those lists change their meaning.
struct Choices {
  int size = 1;
  int style = 1;
  int copies = 1;
  bool master = false;
  bool lq = false;
};

// Size, style and copies are given even at their defaults, the two switches only when set.
// Choices{3, 4, 1, false, true} becomes --batch --size=3 --style=4 --copies=1 --lq and then the
// disks.
std::vector<std::string> BatchArgs(const Choices& c, const std::vector<std::string>& disks) {
  std::vector<std::string> args = {"--batch", "--size=" + std::to_string(c.size),
                                   "--style=" + std::to_string(c.style),
                                   "--copies=" + std::to_string(c.copies)};
  if (c.master) args.push_back("--master");
  if (c.lq) args.push_back("--lq");
  args.insert(args.end(), disks.begin(), disks.end());
  return args;
}

struct BatchResult {
  int status = -1;
  std::string progress;     // the lines of the disks and any report, without:
  std::string labels_line;  // the closing "vep: N labels printed to ..."
  std::string printed;
};

// Takes the line that says how many labels went where out of progress.
std::string TakeLabelsLine(std::string& progress) {
  for (std::size_t at = 0; at < progress.size();) {
    const std::size_t end = progress.find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = progress.substr(at, end + 1 - at);
    // The count starts after the five characters of "vep: ". In "vep: 3 labels printed to capture"
    // digits is 6 and the eight characters from there are " labels ", so the line is taken; a
    // report such as "vep: 12 bytes did not reach" is left alone. The line end kept in line is no
    // digit, so digits is a valid place whenever the line starts with "vep: ".
    const std::size_t digits = line.find_first_not_of("0123456789", 5);
    if (line.starts_with("vep: ") && digits > 5 && line.find(" printed to ") != std::string::npos &&
        (line.compare(digits, 7, " label ") == 0 || line.compare(digits, 8, " labels ") == 0)) {
      progress.erase(at, line.size());
      return line;
    }
    at = end + 1;
  }
  return "";
}

// A batch of the words given on a printer that takes its bytes, or refuses
// them from a count on.
BatchResult RunBatchOf(const std::vector<std::string>& args, const std::string& home,
                       std::uint64_t refuse_from = ~std::uint64_t{0}) {
  const app::OptionsResult parsed = app::ParseOptions(args);
  EXPECT_TRUE(parsed.options) << parsed.error;
  BatchResult result;
  auto printer = std::make_unique<test::CapturePrinter>(&result.printed);
  printer->refuse_from = refuse_from;
  std::ostringstream progress;
  result.status =
      app::RunBatch(*parsed.options, std::move(printer), progress, app::BatchMachine{kToday, home});
  result.progress = progress.str();
  result.labels_line = TakeLabelsLine(result.progress);
  return result;
}

BatchResult RunBatch(const Choices& c, const std::vector<std::string>& disks,
                     const std::string& home, std::uint64_t refuse_from = ~std::uint64_t{0}) {
  return RunBatchOf(BatchArgs(c, disks), home, refuse_from);
}

// The same labels made by hand: the menus, Enter at every field, the copies
// and the master disk, then No to more labels and to another disk.
std::string Interactive(const std::string& disk, const std::string& home, const Choices& c,
                        const std::string& tail = "") {
  // All keys are queued before the program starts, so there must be just as many as it asks for:
  // with one too few or too many, the later keys answer the wrong questions.
  test::TestPc t(test::TestDrives{disk, "", home});
  auto down = [&t](int times) {
    for (int i = 0; i < times; ++i) t.keys.Ext(pc::scan::kDown);
  };
  // The menu starts on its first entry, so size 3 takes two Downs and size 1 none; the same holds
  // for the style below.
  down(c.size - 1);
  t.keys.Enter().Enter();  // the size, drive A:
  down(c.style - 1);
  t.keys.Enter();
  t.keys.Enter().Enter().Enter().Enter().Enter();  // title, Y, library Y, code, Y
  // Rows 1 to 4 of the table are the sizes on an FX printer and rows 5 to 8 those on an LQ one: LQ
  // size 3 is row 4 * 1 + 3 = 7. The entry for the style tells how many note lines are asked for,
  // and each takes an Enter.
  const int layout_row = 4 * (c.lq ? 1 : 0) + c.size;
  for (int i = 0; i < kNoteLineCount[layout_row][c.style]; ++i) t.keys.Enter();
  t.keys.Type(std::to_string(c.copies));
  if (c.copies < 10) t.keys.Enter();
  t.keys.Type(c.master ? "y" : "n").Enter();  // the printer is ready
  t.keys.Enter().Enter().Type("x");           // N, N, the closing screen
  // A tail given replaces /Q and is not joined to it; c.lq then changes only the number of note
  // lines, so a caller who gives both must ask for the LQ printer in the tail.
  program::RunProgram(*t.pc, !tail.empty() ? tail : c.lq ? "/Q" : "");
  return t.printed;
}

// A folder disk's label shows the host's free space, which other programs
// (and tests running alongside) change at any moment: its figure is left out
// of the comparison.
std::string WithoutFreeSpace(std::string job) {
  // The figure stands after the date, "Dirs" and the directory count; a large
  // disk's overflows its field and the line is cut at 42 characters, so the
  // whole rest of the line goes.
  constexpr std::size_t kFigure = 27;
  const std::string dirs = " Dirs ";
  for (std::size_t at = job.find(dirs); at != std::string::npos; at = job.find(dirs, at + 1)) {
    const std::size_t line = job.rfind('\n', at) + 1;
    const std::size_t end = job.find("\r\n", at);
    // A line shorter than 27 characters has no figure and stays as it is. In the others the rest
    // of the line becomes a single #, so that figures with different numbers of digits leave the
    // same text.
    if (end != std::string::npos && line + kFigure <= end) {
      job.replace(line + kFigure, end - line - kFigure, "#");
    }
  }
  return job;
}

// Holds three disks with different contents: labelled_ has a volume label, 3 files and a
// directory; unlabelled_ has 2 files and no volume label; folder_ is a host folder with 2 files
// and a subdirectory. The figures in the expected progress lines and catalogues come from these,
// so a file added here changes many tests.
class BatchTest : public ::testing::Test {
 protected:
  BatchTest() {
    std::filesystem::create_directory(home_);
    test::WriteFile(home_ + "/MYLOGO.TXT", "\"THE TEST LIBRARY\"\r\n\"Shelf 4, box 2\"\r\n");
    labelled_ = unchanged_.Watch(test::BuildImage(
        test::FixtureImage({File("THISDISK.TXT",
                                 "Letters to the club\r\n\"Budget, sales\"\r\n\r\n\r\n\r\n\r\n"
                                 "\r\n\r\n\r\nLIB042\r\n"),
                            File("README.TXT", "read me"), Dir("LETTERS"),
                            File("LETTERS/CLUB.TXT", "Dear members")})
            .Label("SPRING 89"),
        dir_.path(), "labelled.img"));
    unlabelled_ = unchanged_.Watch(test::BuildImage(
        test::FixtureImage({File("GAME.EXE", std::string(3000, 'g')), File("GAME.DAT", "d")}),
        dir_.path(), "unlabelled.img"));
    std::filesystem::create_directories(folder_ + "/SUB");
    test::WriteFile(folder_ + "/notes.txt", "notes");
    test::WriteFile(folder_ + "/SUB/main.c", "int main;");
  }

  // dir_ comes first because home_ and folder_ are built from it, and members are initialised in
  // this order. It is also destroyed last, after unchanged_, so the watched images still exist
  // when unchanged_ goes.
  test::TempDir dir_;
  test::UnchangedImages unchanged_;
  std::string home_ = dir_ / "home";
  std::string labelled_;
  std::string unlabelled_;
  std::string folder_ = dir_ / "folder";
};

TEST_F(BatchTest, EachDiskGetsTheLabelTheInteractiveProgramPrints) {
  for (const Choices& c : {Choices{1, 1, 1, false, false}, Choices{3, 4, 1, false, true}}) {
    SCOPED_TRACE("size " + std::to_string(c.size) + " style " + std::to_string(c.style));
    // One batch of three disks is held against three separate runs by hand, so anything a disk
    // left behind for the next one in the batch would show as a difference.
    const BatchResult batch = RunBatch(c, {labelled_, unlabelled_, folder_}, home_);
    std::vector<std::string> by_hand;
    for (const std::string& disk : {labelled_, unlabelled_, folder_}) {
      by_hand.push_back(Interactive(disk, home_, c));
    }
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.progress, labelled_ + ": 3 files, 1 label\n" + unlabelled_ +
                                  ": 2 files, 1 label\n" + folder_ + ": 2 files, 1 label\n");
    EXPECT_EQ(batch.labels_line, "vep: 3 labels printed to capture\n");
    const auto jobs = LabelJobs(batch.printed);
    ASSERT_EQ(jobs.size(), 3u);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      const auto expected = LabelJobs(by_hand[k]);
      ASSERT_EQ(expected.size(), 1u);
      EXPECT_EQ(LabelCount(jobs[k]), 1u);
      if (k == 2) {
        // Makes sure that the figure was really cut out and stood where it was expected; two
        // folder labels without such a line would otherwise compare equal.
        EXPECT_NE(WithoutFreeSpace(jobs[k]).find("Dirs    1       #\r\n"), std::string::npos);
        EXPECT_THAT(WithoutFreeSpace(jobs[k]), PrintsAs(WithoutFreeSpace(expected[0])))
            << "the folder";
      } else {
        EXPECT_EQ(jobs[k], expected[0]) << "disk " << k + 1;
      }
    }
    EXPECT_NE(jobs[0].find("SPRING 89"), std::string::npos);
    EXPECT_NE(jobs[0].find("Letters to the club"), std::string::npos);
    EXPECT_NE(jobs[1].find("<- Unnamed Disk ->"), std::string::npos);
  }
}

TEST_F(BatchTest, ADiskThatCannotBeReadIsSkippedAndTheOthersStillGetTheirLabels) {
  // The same byte throughout gives no FAT boot sector. The disk stands in the middle, so the batch
  // has to go on after it.
  test::WriteFile(dir_ / "garbage.img", std::string(20000, '\x5A'));
  const BatchResult batch = RunBatch({}, {labelled_, dir_ / "garbage.img", unlabelled_}, home_);
  EXPECT_EQ(batch.status, 1);
  // dir_ / name is joined before the + signs, since / binds tighter, so the paths need no
  // brackets.
  EXPECT_EQ(batch.progress, labelled_ + ": 3 files, 1 label\n" + dir_ / "garbage.img" +
                                ": cannot be read (not a FAT diskette); skipped\n" + unlabelled_ +
                                ": 2 files, 1 label\n");
  const BatchResult good_only = RunBatch({}, {labelled_, unlabelled_}, home_);
  EXPECT_EQ(good_only.status, 0);
  EXPECT_EQ(LabelJobs(batch.printed), LabelJobs(good_only.printed));
  EXPECT_EQ(LabelJobs(batch.printed).size(), 2u);
}

TEST_F(BatchTest, MissingAndUnreadableLastDisksEndTheBatchWithStatusOne) {
  test::WriteFile(dir_ / "empty.img", "");
  const std::string missing = dir_ / "missing.img";
  // One bad disk opens the batch and one closes it, so the failure status must survive a good disk
  // in between, and the last failure must still get its line.
  const BatchResult batch = RunBatch({}, {missing, labelled_, dir_ / "empty.img"}, home_);
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.progress, missing + ": no such file or directory; skipped\n" + labelled_ +
                                ": 3 files, 1 label\n" + dir_ / "empty.img" +
                                ": cannot be read (not a FAT diskette); skipped\n");
  EXPECT_EQ(LabelJobs(batch.printed).size(), 1u);

  // With no disk to label the printer gets nothing at all, not even the reset that closes a run
  // with labels.
  const BatchResult none = RunBatch({}, {missing}, home_);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.progress, missing + ": no such file or directory; skipped\n");
  EXPECT_TRUE(none.printed.empty());
}

TEST_F(BatchTest, BytesThePrinterDidNotTakeAreReportedForTheirDisk) {
  // These are the bytes of a whole run of one disk, with the reset at its end, so they are at
  // least those of the first disk in the longer batch. Refusing from there leaves the first disk's
  // line clean and puts the loss in the second's.
  const std::size_t first_disk = RunBatch({}, {labelled_}, home_).printed.size();
  const BatchResult batch = RunBatch({}, {labelled_, unlabelled_}, home_, first_disk);
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.printed.size(), first_disk);
  const std::string second = unlabelled_ + ": 2 files, 1 label, but ";
  const std::size_t at = batch.progress.find(second);
  ASSERT_EQ(at, (labelled_ + ": 3 files, 1 label\n").size()) << batch.progress;
  EXPECT_NE(batch.progress.find(" bytes did not reach the printer\nvep: ", at), std::string::npos)
      << batch.progress;
}

// The bytes each disk's line says did not reach the printer, in all.
std::uint64_t LostInDiskLines(const std::string& progress) {
  std::uint64_t lost = 0;
  const std::string but = ", but ";
  for (std::size_t at = progress.find(but); at != std::string::npos;
       at = progress.find(but, at + 1)) {
    // stoull stops at the first character that is no digit, so ", but 12 bytes did not" adds 12.
    lost += std::stoull(progress.substr(at + but.size()));
  }
  return lost;
}

// Every byte the printer refused is counted, in the disks' lines and the
// report, to the printer reset the program sends on its way out; with parts
// side by side too, whose bytes are held for their turn.
TEST_F(BatchTest, EveryByteThePrinterRefusedIsCounted) {
  for (const std::string jobs : {"--jobs=1", "--jobs=2"}) {
    const std::vector<std::string> args = {"--batch",   jobs,      labelled_,
                                           unlabelled_, labelled_, unlabelled_};
    const std::size_t all = RunBatchOf(args, home_).printed.size();
    // Nothing taken, a cut in the middle, and only the last byte refused. That last byte belongs
    // to the printer reset, so the third case shows that the reset is counted in a disk's line
    // too, and it needs the singular "1 byte" in the report.
    for (const std::size_t from : {std::size_t{0}, all / 2, all - 1}) {
      SCOPED_TRACE(jobs + ", refused from byte " + std::to_string(from) + " of " +
                   std::to_string(all));
      const BatchResult batch = RunBatchOf(args, home_, from);
      EXPECT_EQ(batch.printed.size(), from);
      EXPECT_EQ(LostInDiskLines(batch.progress), all - from) << batch.progress;
      const std::size_t lost = all - from;
      EXPECT_NE(
          batch.progress.find("vep: " + std::to_string(lost) + (lost == 1 ? " byte" : " bytes") +
                              " did not reach the printer capture: "),
          std::string::npos)
          << batch.progress;
      EXPECT_EQ(batch.status, 1);
    }
  }
}

// A FIFO whose reader reads a number of bytes and then goes, while the batch
// goes on: every other byte is counted lost, those it left in the FIFO and
// those refused after it went. (The disks' lines count only the refused ones:
// what the FIFO held is found when the printer is looked at again.) The
// labels are more than a pipe holds, so the batch is still writing when the
// reader goes, however late the reader's thread runs.
TEST_F(BatchTest, WhatAReaderOfTheFifoDidNotReadIsCountedExactly) {
  const std::vector<std::string> disks = {labelled_, unlabelled_};
  // This run names size 1 and style 1 and the one below leaves them out, so the two totals agree
  // only while these are also the program's defaults.
  const std::size_t all = RunBatch({.copies = 99}, disks, home_).printed.size();
  // A pipe on Linux holds 65536 bytes unless changed; with fewer to send, the whole batch could
  // fit and no write would be refused.
  ASSERT_GT(all, std::size_t{1} << 16);
  for (const std::size_t reads : {std::size_t{0}, std::size_t{100}}) {
    SCOPED_TRACE(std::to_string(reads) + " bytes of " + std::to_string(all) + " read");
    const std::string fifo = dir_ / ("printer" + std::to_string(reads) + ".fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::size_t read = 0;
    std::thread reader([&] {
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // until the printer opens it
      char buffer[256];
      // n starts at 1 so that the first round runs. Each read asks for no more than is still
      // wanted: of 100 bytes, if 60 come first, the next read asks for 40. With reads at 0 the
      // loop is skipped and the FIFO is only opened and closed.
      for (ssize_t n = 1; fd >= 0 && read < reads && n > 0; read += static_cast<std::size_t>(n)) {
        // An error gives -1, which is turned into 0 so that it ends the loop without being added
        // to the unsigned count.
        n = std::max<ssize_t>(::read(fd, buffer, std::min(sizeof buffer, reads - read)), 0);
      }
      // With the reader gone, what is left in the FIFO is lost and later writes are refused; both
      // are in the figure checked below.
      if (fd >= 0) ::close(fd);
    });
    std::vector<std::string> args = {"--batch", "--copies=99"};
    args.insert(args.end(), disks.begin(), disks.end());
    const app::OptionsResult parsed = app::ParseOptions(args);
    ASSERT_TRUE(parsed.options);
    std::ostringstream progress;
    const int status =
        app::RunBatch(*parsed.options, std::make_unique<pc::DevicePrinter>(fifo, 0.5), progress,
                      app::BatchMachine{kToday, home_});
    // read belongs to the thread until it has ended, so the join must come before the checks.
    reader.join();
    EXPECT_EQ(read, reads);
    EXPECT_EQ(status, 1);
    EXPECT_NE(progress.str().find("vep: " + std::to_string(all - reads) +
                                  " bytes did not reach the printer " + fifo + ": "),
              std::string::npos)
        << progress.str();
  }
}

TEST_F(BatchTest, CopiesAndTheMasterMarkOnEveryDisk) {
  struct Case {
    Choices choices;
    // One mark for each label in printing order: with a master disk, the first of two copies
    // carries the M and the second the star.
    std::vector<std::string> marks;
  } cases[] = {
      {{1, 1, 2, true, false}, {"  M", "  *"}},
      {{2, 5, 12, false, false}, std::vector<std::string>(12, "  *")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("copies " + std::to_string(c.choices.copies));
    const BatchResult batch = RunBatch(c.choices, {labelled_, unlabelled_}, home_);
    EXPECT_EQ(batch.status, 0);
    const std::string count = std::to_string(c.choices.copies) + " labels\n";
    EXPECT_EQ(batch.progress,
              labelled_ + ": 3 files, " + count + unlabelled_ + ": 2 files, " + count);
    const auto jobs = LabelJobs(batch.printed);
    ASSERT_EQ(jobs.size(), 2u);
    for (const std::string& job : jobs) {
      const auto ends = LabelEnds(job, 0, std::string::npos);
      ASSERT_EQ(ends.size(), c.marks.size());
      std::size_t start = 0;
      for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::string label = job.substr(start, ends[i] - start);
        const std::string other = c.marks[i] == "  M" ? "  *" : "  M";
        EXPECT_NE(label.find(c.marks[i] + "\r\n"), std::string::npos) << "label " << i + 1;
        EXPECT_EQ(label.find(other + "\r\n"), std::string::npos) << "label " << i + 1;
        start = ends[i];
      }
    }
  }
}

TEST_F(BatchTest, TheCommandNeedsNoTerminal) {
  // The shell changes to the home directory first, so the relative names labels.prn and
  // progress.txt land there. Input, output and error output are all redirected, which leaves the
  // program no terminal on any of them.
  const std::string command = "cd " + test::Quote(home_) + " && " + test::Quote(VEP_BINARY) +
                              " --batch --printer=labels.prn " + test::Quote(labelled_) +
                              " </dev/null >/dev/null 2>progress.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::FileBytes(home_ + "/progress.txt"),
            labelled_ + ": 3 files, 1 label\nvep: 1 label appended to labels.prn (now 1 label)\n");
  EXPECT_EQ(LabelCount(LabelJobs(test::FileBytes(home_ + "/labels.prn")).at(0)), 1u);

  // Size 5 is one past the last size. A wrong option ends with 2, which a caller can tell from the
  // 1 of a batch with failed disks.
  const int refused = std::system(
      (test::Quote(VEP_BINARY) + " --batch --size=5 " + test::Quote(labelled_) + " 2>/dev/null")
          .c_str());
  ASSERT_TRUE(WIFEXITED(refused));
  EXPECT_EQ(WEXITSTATUS(refused), 2);
}

// 13 files F13.TXT down to F01.TXT in the root, so that sorting shows.
std::vector<test::FixtureItem> ThirteenFiles() {
  std::vector<test::FixtureItem> items;
  // Made in falling order, so a label that keeps the disk's order differs from a sorted one.
  // Thirteen is one more than the 12 files that fit on a label of size 1 and style 1.
  for (int i = 13; i >= 1; --i) {
    items.push_back(File((i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT"));
  }
  return items;
}

// How many of F01 to F13 a printed job names.
int NamesPrinted(const std::string& job) {
  int names = 0;
  for (int i = 1; i <= 13; ++i) {
    // A label pads the name to eight characters before the extension, so F01 stands as F01, five
    // spaces and .TXT. A found name adds 1.
    names += job.find((i < 10 ? "F0" : "F") + std::to_string(i) + "     .TXT") != std::string::npos;
  }
  return names;
}

TEST_F(BatchTest, FourJobsPrintByteForByteWhatOneJobPrints) {
  test::WriteFile(dir_ / "garbage.img", std::string(20000, '\x5A'));
  const std::string blank = test::BuildImage(FixtureImage(), dir_.path(), "blank.img");
  const std::string garbage = dir_ / "garbage.img";
  // Good, unreadable, empty and repeated disks are mixed. Six of the ten get a label: labelled_
  // three times, unlabelled_ twice and folder_ once.
  const std::vector<std::string> disks = {labelled_, garbage,     unlabelled_, blank,     folder_,
                                          labelled_, unlabelled_, blank,       labelled_, garbage};
  auto with_jobs = [&](int jobs) {
    std::vector<std::string> args = {"--batch", "--copies=2", "--jobs=" + std::to_string(jobs)};
    args.insert(args.end(), disks.begin(), disks.end());
    return RunBatchOf(args, home_);
  };
  const BatchResult one = with_jobs(1);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(LabelJobs(one.printed).size(), 6u);
  // The program quits after the last disk, whatever it held: the printer's reset.
  const std::string reset(kPrinterCode[ResetPrinter]);
  EXPECT_TRUE(one.printed.ends_with(reset));
  for (int jobs : {2, 4}) {
    const BatchResult many = with_jobs(jobs);
    EXPECT_EQ(many.status, one.status) << jobs << " jobs";
    EXPECT_EQ(many.progress, one.progress) << jobs << " jobs";
    // The folder's free space may change between the runs.
    EXPECT_THAT(WithoutFreeSpace(many.printed), PrintsAs(WithoutFreeSpace(one.printed)))
        << jobs << " jobs";
  }
}

// The parts side by side read their ImageDisk images each in a libdsk process
// of its own; an image that crashes one of them fails only itself.
TEST_F(BatchTest, ImageDiskImagesInPartsSideBySideGetTheLabelsOfTheirRawImages) {
  // dsktrans writes the same two disks as ImageDisk files, so their labels can be held against
  // those of the raw images. The damaged CopyQM file is copied next to them to be watched like the
  // others.
  test::RunTool("cd " + test::Quote(dir_.path()) +
                " && dsktrans -otype imd labelled.img labelled.imd >/dev/null"
                " && dsktrans -otype imd unlabelled.img unlabelled.imd >/dev/null && cp " +
                test::Quote(std::string(VEP_SOURCE_DIR) + "/tests/data/crashes-libdsk.cqm") +
                " bad.cqm");
  const std::string labelled = unchanged_.Watch(dir_ / "labelled.imd");
  const std::string unlabelled = unchanged_.Watch(dir_ / "unlabelled.imd");
  const std::string bad = unchanged_.Watch(dir_ / "bad.cqm");
  std::vector<std::string> images = {"--batch", "--jobs=4"};
  std::vector<std::string> raw = images;
  std::string lines;
  for (int i = 0; i < 4; ++i) {
    images.insert(images.end(), {labelled, bad, unlabelled});
    // The raw run leaves the damaged image out: four rounds make 12 images in one run and 8 in the
    // other, but 8 labels in both.
    raw.insert(raw.end(), {labelled_, unlabelled_});
    lines += labelled + ": 3 files, 1 label\n" + bad +
             ": cannot be read (damaged CopyQM image); skipped\n" + unlabelled +
             ": 2 files, 1 label\n";
  }
  const BatchResult batch = RunBatchOf(images, home_);
  EXPECT_EQ(batch.status, 1) << "the damaged images";
  EXPECT_EQ(batch.progress, lines);
  EXPECT_EQ(LabelJobs(batch.printed).size(), 8u);
  EXPECT_EQ(LabelJobs(batch.printed), LabelJobs(RunBatchOf(raw, home_).printed));
}

TEST_F(BatchTest, TheLineSaysWhenTheLabelHoldsFewerFilesThanTheDisk) {
  const std::string crowded =
      unchanged_.Watch(test::BuildImage(FixtureImage(ThirteenFiles()), dir_.path(), "crowded.img"));
  const std::string blank = test::BuildImage(FixtureImage(), dir_.path(), "blank.img");
  struct Case {
    std::vector<std::string> options;
    int on_label;  // size 1, style 1: four rows of three
  } cases[] = {{{}, 11}, {{"--unstacked"}, 12}, {{"--unsorted", "--unstacked"}, 12}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--batch"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {crowded, unlabelled_, blank});
    const BatchResult batch = RunBatchOf(args, home_);
    SCOPED_TRACE(testing::PrintToString(c.options));
    EXPECT_EQ(batch.progress, crowded + ": 13 files, " + std::to_string(c.on_label) +
                                  " on the label, 1 label\n" + unlabelled_ +
                                  ": 2 files, 1 label\n" + blank + ": holds no files; skipped\n");
    ASSERT_EQ(LabelJobs(batch.printed).size(), 2u);
    EXPECT_EQ(NamesPrinted(LabelJobs(batch.printed)[0]), c.on_label);
  }
  // A style without files says nothing of them.
  const BatchResult notes = RunBatchOf({"--batch", "--style=2", crowded}, home_);
  EXPECT_EQ(notes.progress, crowded + ": 13 files, 1 label\n");
}

// Every layout of the tables: the batch's labels are the interactive
// program's, and its line counts the files the label names.
TEST_F(BatchTest, EverySizeStyleAndPrinterPrintsWhatTheInteractiveProgramPrints) {
  const std::string crowded =
      unchanged_.Watch(test::BuildImage(FixtureImage(ThirteenFiles()), dir_.path(), "crowded.img"));
  for (bool lq : {false, true}) {
    for (int size = 1; size <= 4; ++size) {
      for (int style = 1; style <= 6; ++style) {
        const Choices c{size, style, 1, false, lq};
        SCOPED_TRACE((lq ? "LQ" : "FX") + std::string(" size ") + std::to_string(size) + " style " +
                     std::to_string(style));
        const BatchResult batch = RunBatch(c, {labelled_, crowded}, home_);
        const auto jobs = LabelJobs(batch.printed);
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(jobs[0], LabelJobs(Interactive(labelled_, home_, c)).at(0));
        EXPECT_EQ(jobs[1], LabelJobs(Interactive(crowded, home_, c)).at(0));
        const int named = NamesPrinted(jobs[1]);
        // The line speaks of the label only if some files but not all are on it: 11 names give ",
        // 11 on the label", while 0, for a style without files, and 13 add nothing.
        const std::string on_label =
            named > 0 && named < 13 ? ", " + std::to_string(named) + " on the label" : "";
        EXPECT_EQ(batch.progress, labelled_ + ": 3 files, 1 label\n" + crowded + ": 13 files" +
                                      on_label + ", 1 label\n");
      }
    }
  }
}

TEST_F(BatchTest, PlainRulesUnsortedAndUnstackedAsTheCommandTailGivesThem) {
  const std::string crowded =
      unchanged_.Watch(test::BuildImage(FixtureImage(ThirteenFiles()), dir_.path(), "crowded.img"));
  struct Case {
    std::vector<std::string> options;
    std::string tail;  // the interactive program's, with every menu shown
  } cases[] = {{{"--plain-rules"}, "/R0F"},
               {{"--unsorted"}, "/F0FX"},
               {{"--unstacked"}, "/F0FZ"},
               {{"--plain-rules", "--unsorted", "--unstacked"}, "/R0FU"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    std::vector<std::string> args = {"--batch"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(crowded);
    const auto jobs = LabelJobs(RunBatchOf(args, home_).printed);
    const auto by_hand = LabelJobs(Interactive(crowded, home_, Choices{}, c.tail));
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(by_hand.size(), 1u);
    EXPECT_EQ(jobs[0], by_hand[0]);
    // Were an option ignored on both sides, the two labels would still be equal; the difference
    // from the default label shows that it does something.
    EXPECT_NE(jobs[0], LabelJobs(RunBatch({}, {crowded}, home_).printed).at(0));
  }
}

TEST_F(BatchTest, TheCatalogueHoldsEveryFileOfEveryDiskInTheOrderGiven) {
  const std::string catalogue = dir_ / "disks.csv";
  const std::string blank = test::BuildImage(FixtureImage(), dir_.path(), "blank.img");
  // Three jobs share four disks, so rows may be ready out of order and still have to be written in
  // the order given.
  const BatchResult batch = RunBatchOf(
      {"--batch", "--jobs=3", "--catalog=" + catalogue, labelled_, blank, unlabelled_, folder_},
      home_);
  EXPECT_EQ(batch.status, 1) << "the blank disk";
  const std::string csv = test::FileBytes(catalogue);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(csv.substr(at, end - at));
  }
  // Every file and directory a row, and the blank disk one of its own.
  ASSERT_EQ(lines.size(), 1u + 4u + 1u + 2u + 3u) << csv;
  EXPECT_EQ(lines[0].substr(0, 12), "disk,volume,");
  auto starts = [&](std::size_t k, const std::string& disk) {
    EXPECT_EQ(lines[k].substr(0, disk.size() + 3), "\"" + disk + "\",") << lines[k];
  };
  for (std::size_t k : {1u, 2u, 3u, 4u}) starts(k, labelled_);
  starts(5, blank);
  EXPECT_NE(lines[5].find(",\"blank\","), std::string::npos) << lines[5];
  for (std::size_t k : {6u, 7u}) starts(k, unlabelled_);
  for (std::size_t k : {8u, 9u, 10u}) starts(k, folder_);
  EXPECT_NE(lines[1].find("\"SPRING 89\",3,1,"), std::string::npos) << lines[1];
  // The 12 is the file's size, the length of "Dear members".
  EXPECT_NE(csv.find(",\"\\LETTERS\",\"CLUB.TXT\",12,"), std::string::npos) << csv;
  // The rows of --survey's catalogue of the same disk.
  for (const std::string& disk : {labelled_, unlabelled_}) {
    const std::string out = dir_ / "survey.csv";
    const std::string command = test::Quote(VEP_BINARY) + " --drive-a=" + test::Quote(disk) +
                                " --survey=A --format=csv >" + test::Quote(out);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string survey = test::FileBytes(out);
    // Drops the heading line; the rows that remain must stand in the batch's catalogue as one
    // unbroken block.
    const std::string rows = survey.substr(survey.find('\n') + 1);
    EXPECT_NE(csv.find(rows), std::string::npos) << disk << ":\n" << rows << "not in\n" << csv;
  }
}

// The batch's catalogue is written as --survey's: UTF-8 text, no formula.
TEST_F(BatchTest, TheCatalogueOfAHostileDiskIsUtf8TextWithoutFormulas) {
  // The byte FF occurs nowhere in UTF-8, so the folder's name is not valid text; U+FFFD has to
  // take its place in the catalogue.
  const std::string folder = dir_ / "bad\xFF";
  std::filesystem::create_directory(folder);
  // A spreadsheet may take a cell that starts with - or @ for a formula; the apostrophe expected
  // below keeps these names as text.
  test::WriteFile(folder + "/-2.TXT", "x");
  test::WriteFile(folder + "/@SUM(A1)", "x");
  const std::string catalogue = dir_ / "disks.csv";
  EXPECT_EQ(RunBatchOf({"--batch", "--catalog=" + catalogue, folder}, home_).status, 0);
  const std::string csv = test::FileBytes(catalogue);
  const std::string disk = "\"" + dir_ / "bad\uFFFD\",";
  EXPECT_NE(csv.find("\n" + disk), std::string::npos) << csv;
  EXPECT_NE(csv.find(",\"\\\",\"'-2.TXT\","), std::string::npos) << csv;
  EXPECT_NE(csv.find(",\"\\\",\"'@SUM(A1)\","), std::string::npos) << csv;
  EXPECT_EQ(csv.find('\xFF'), std::string::npos) << csv;
}

// The disks of a JSON value, in order, with their status and entry count.
std::vector<std::string> DisksOf(const Json::Value& disks) {
  // Gives path, status and number of entries as one string, such as a path followed by "ok 4". The
  // SQL query further down builds the same form, so one list of expected values serves all three
  // formats.
  std::vector<std::string> found;
  for (const Json::Value& disk : disks) {
    found.push_back(disk["disk"].asString() + " " + disk["status"].asString() + " " +
                    std::to_string(disk["files"].size()));
  }
  return found;
}

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::istringstream in(text);
  EXPECT_TRUE(Json::parseFromStream(reader, in, &value, &errors)) << errors << text;
  return value;
}

TEST_F(BatchTest, TheCatalogueIsWrittenInTheFormatItsNameEndsIn) {
  const std::string blank = test::BuildImage(FixtureImage(), dir_.path(), "blank.img");
  // labelled_ has four entries, as its directory counts beside its 3 files; the blank disk is
  // listed with none.
  const std::vector<std::string> want = {labelled_ + " ok 4", blank + " blank 0",
                                         unlabelled_ + " ok 2"};
  for (const char* name : {"all.json", "all.jsonl", "all.sqlite"}) {
    SCOPED_TRACE(name);
    const std::string catalogue = dir_ / name;
    RunBatchOf({"--batch", "--jobs=3", "--catalog=" + catalogue, labelled_, blank, unlabelled_},
               home_);
    const std::string text = test::FileBytes(catalogue);
    std::vector<std::string> disks;
    if (std::string(name).ends_with(".json")) {
      const Json::Value all = ParseJson(text);
      ASSERT_TRUE(all.isArray());
      disks = DisksOf(all);
    } else if (std::string(name).ends_with(".jsonl")) {
      std::istringstream lines(text);
      Json::Value all(Json::arrayValue);
      for (std::string line; std::getline(lines, line);) all.append(ParseJson(line));
      disks = DisksOf(all);
    } else {
      // The length is given because the sixteenth byte is a zero, at which a plain C string would
      // end.
      EXPECT_EQ(text.substr(0, 16), std::string("SQLite format 3\0", 16));
      // LEFT JOIN keeps the blank disk, which has no files, and COUNT(f.id) skips its null and
      // gives 0. A plain JOIN would lose that row.
      const std::string rows = test::RunTool(
          "sqlite3 " + test::Quote(catalogue) +
          " \"SELECT d.path || ' ' || d.status || ' ' || COUNT(f.id) FROM disks d LEFT JOIN files "
          "f ON f.disk_id = d.id GROUP BY d.id ORDER BY d.id\"");
      std::istringstream lines(rows);
      for (std::string line; std::getline(lines, line);) disks.push_back(line);
    }
    EXPECT_EQ(disks, want);
  }
}

// Runs the program in folder; its standard output (its errors in folder/err.txt).
std::string VepOutput(const std::string& folder, const std::string& args, int& status) {
  const std::string out = folder + "/out.txt";
  // args goes to the shell as it stands, so a caller has to quote paths and patterns itself. The
  // input redirection comes after them and wins, which is why a test that feeds a list through a
  // pipe builds its own command.
  const std::string command = "cd " + test::Quote(folder) + " && " + test::Quote(VEP_BINARY) + " " +
                              args + " </dev/null >" + test::Quote(out) + " 2>err.txt";
  const int raw = std::system(command.c_str());
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return test::FileBytes(out);
}

TEST_F(BatchTest, TheCatalogueGoesToStandardOutputAsAskedFor) {
  int status = -1;
  // A catalogue sent to - has no name ending to tell the format, so --catalog-format gives it.
  const std::string lines =
      VepOutput(dir_.path(),
                "--batch --printer=/dev/null --catalog=- --catalog-format=jsonl " +
                    test::Quote(labelled_) + " " + test::Quote(unlabelled_),
                status);
  EXPECT_EQ(status, 0) << lines;
  std::istringstream in(lines);
  std::vector<std::string> disks;
  for (std::string line; std::getline(in, line);) {
    disks.push_back(ParseJson(line)["disk"].asString());
  }
  EXPECT_EQ(disks, (std::vector<std::string>{labelled_, unlabelled_}));
}

TEST_F(BatchTest, DisksFromAListComeAfterThoseOfTheCommandLineInTheOrderRead) {
  const std::string copy = dir_ / "copy of labelled.img";
  std::filesystem::copy_file(labelled_, copy);
  int status = -1;
  VepOutput(dir_.path(),
            "--batch --printer=/dev/null --catalog=-  --catalog-format=jsonl --null "
            "--files-from=- " +
                test::Quote(unlabelled_) + " </dev/null",
            status);
  EXPECT_EQ(status, 0) << "an empty list adds no disk";
  // The shell joins the three quoted pieces into one word, and printf turns \0 into a zero byte,
  // the separator that --null asks for. There is none after the last name, which still has to be
  // read.
  const std::string list = test::Quote(copy) + "'\\0'" + test::Quote(labelled_);
  const std::string command = "cd " + test::Quote(dir_.path()) + " && printf " + list + " | " +
                              test::Quote(VEP_BINARY) +
                              " --batch --printer=/dev/null --null --files-from=- " +
                              test::Quote(unlabelled_) + " >/dev/null 2>lines.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(test::FileBytes(dir_ / "lines.txt"),
            unlabelled_ + ": 2 files, 1 label\n'" + copy + "': 3 files, 1 label\n" + labelled_ +
                ": 3 files, 1 label\nvep: 3 labels printed to /dev/null\n");
}

TEST_F(BatchTest, DisksNotFoundAreReportedAndCataloguedWhereTheyStandOnTheCommandLine) {
  const std::string gone = dir_ / "gone.img";
  const std::string lost = dir_ / "lost.img";
  const std::string catalogue = dir_ / "all.jsonl";
  // One missing disk stands between good ones and one at the end. With two jobs, their lines and
  // rows must still take their own places and not be gathered at the start or the end.
  const BatchResult batch = RunBatchOf(
      {"--batch", "--jobs=2", "--catalog=" + catalogue, labelled_, gone, unlabelled_, lost}, home_);
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.progress, labelled_ + ": 3 files, 1 label\n" + gone +
                                ": no such file or directory; skipped\n" + unlabelled_ +
                                ": 2 files, 1 label\n" + lost +
                                ": no such file or directory; skipped\n");
  std::istringstream lines(test::FileBytes(catalogue));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    const Json::Value disk = ParseJson(line);
    rows.push_back(disk["disk"].asString() + ": " + disk["status"].asString());
  }
  EXPECT_EQ(rows,
            (std::vector<std::string>{labelled_ + ": ok", gone + ": no such file or directory",
                                      unlabelled_ + ": ok", lost + ": no such file or directory"}));
}

TEST_F(BatchTest, TheLineOfADamagedDiskSaysSoWithOrWithoutACatalogue) {
  const std::string cut = dir_ / "cut.img";
  std::filesystem::copy_file(labelled_, cut);
  std::filesystem::resize_file(cut, 1000000);
  std::string broken = test::FileBytes(unlabelled_);
  // A directory entry in the root that points past the last cluster.
  const std::size_t root = 19 * 512 + 2 * 32;
  // Nineteen sectors of 512 bytes stand before the root and each entry takes 32, so root is 9728 +
  // 64 = 9792. A first byte of zero means an entry never used, so no file is overwritten.
  ASSERT_EQ(broken[root], '\0') << "the third root entry is free";
  broken.replace(root, 11, "LOST       ");
  // Byte 11 of an entry holds the attributes, and 0x10 marks a directory. Bytes 26 and 27 are the
  // first cluster, low byte first: F0 and 0F make 0x0FF0, or 4080.
  broken[root + 11] = 0x10;
  broken[root + 26] = '\xF0';
  broken[root + 27] = '\x0F';
  test::WriteFile(dir_ / "broken.img", broken);
  const std::string damaged = cut + ": 3 files, 1 label, damaged, read in part\n" +
                              dir_ / "broken.img" + ": 2 files, 1 label, damaged, read in part\n";
  // Cut short after its files, the disk gives the label all it gives whole.
  const BatchResult plain = RunBatchOf({"--batch", cut, dir_ / "broken.img"}, home_);
  EXPECT_EQ(plain.progress, damaged);
  EXPECT_EQ(plain.printed, RunBatchOf({"--batch", labelled_, unlabelled_}, home_).printed);
  const BatchResult listed =
      RunBatchOf({"--batch", "--catalog=" + dir_ / "all.csv", cut, dir_ / "broken.img"}, home_);
  EXPECT_EQ(listed.progress, damaged);
  // A whole disk is not.
  EXPECT_EQ(RunBatchOf({"--batch", labelled_}, home_).progress, labelled_ + ": 3 files, 1 label\n");
}

// A directory in a sector the IMD file marks bad cannot be read: what it
// holds is not on the label, and the line says the disk was read in part.
TEST_F(BatchTest, AnImdWithABadSectorIsReadInPart) {
  // The same disk converted without a fault, so that the report of damage can come only from the
  // bad sector and not from the format.
  test::RunTool("dsktrans -otype imd " + test::Quote(labelled_) + " " +
                test::Quote(dir_ / "whole.imd") + " >/dev/null 2>&1");
  // The fault is put on the first sector of LETTERS, so CLUB.TXT cannot be found: 3 files become
  // 2.
  const std::string bad = test::BuildImageWithBadSector(
      labelled_, test::SectorFormat::kImd, test::FirstSectorOf(labelled_, "LETTERS"),
      test::SectorFault::kNoData, dir_.path(), "bad.imd");
  const std::string lines = dir_ / "whole.imd" + ": 3 files, 1 label\n" + bad +
                            ": 2 files, 1 label, damaged, read in part\n";
  EXPECT_EQ(RunBatchOf({"--batch", dir_ / "whole.imd", bad}, home_).progress, lines);
  EXPECT_EQ(RunBatchOf({"--batch", "--catalog=" + dir_ / "all.csv", dir_ / "whole.imd", bad}, home_)
                .progress,
            lines);
}

TEST_F(BatchTest, FindAndDuplicatesReadTheSqliteCatalogueOfACollection) {
  const std::string copy = dir_ / "copy.img";
  std::filesystem::copy_file(labelled_, copy);
  const std::string db = dir_ / "all.db";
  const std::string disks =
      test::Quote(labelled_) + " " + test::Quote(unlabelled_) + " " + test::Quote(copy);
  int status = -1;
  VepOutput(dir_.path(), "--batch --printer=/dev/null --checksums --catalog=all.db " + disks,
            status);
  ASSERT_EQ(status, 0);
  const std::string count = "sqlite3 " + test::Quote(db) + " 'SELECT COUNT(*) FROM files'";
  EXPECT_EQ(test::RunTool(count), "10\n") << "4, 2 and 4 files and directories";
  // This is the host's date, not kToday. The output of date ends with a line end, so club closes a
  // whole line of the result.
  const std::string date = test::RunTool("date +%Y-%m-%d");
  const std::string club = ": \\LETTERS\\CLUB.TXT  12  " + date;
  // By disk, and within a disk in the order of its catalogue.
  EXPECT_EQ(VepOutput(dir_.path(), "--find=club --catalog=all.db", status),
            copy + club + labelled_ + club);
  EXPECT_EQ(status, 0);
  const std::string found = VepOutput(dir_.path(), "--find='game.*' --catalog=all.db", status);
  EXPECT_NE(found.find(unlabelled_ + ": \\GAME.EXE  3000  "), std::string::npos) << found;
  EXPECT_NE(found.find(unlabelled_ + ": \\GAME.DAT  1  "), std::string::npos) << found;
  EXPECT_EQ(VepOutput(dir_.path(), "--find=nothing --catalog=all.db", status), "");
  EXPECT_EQ(status, 1);
  const std::string twins = VepOutput(dir_.path(), "--duplicates --catalog=all.db", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(twins.find("same image (SHA-1 "), std::string::npos) << twins;
  EXPECT_NE(twins.find("  " + copy + "\n  " + labelled_ + "\n"), std::string::npos) << twins;
  EXPECT_NE(twins.find("  " + copy + ": \\README.TXT\n  " + labelled_ + ": \\README.TXT\n"),
            std::string::npos)
      << twins;
  EXPECT_EQ(twins.find(unlabelled_), std::string::npos) << "a disk of its own";
  // A second run over the same disks adds nothing.
  VepOutput(dir_.path(), "--batch --printer=/dev/null --catalog=all.db " + disks, status);
  EXPECT_EQ(test::RunTool(count), "10\n");
  test::WriteFile(dir_ / "all.csv", "disk,volume\n");
  // Each call of VepOutput writes err.txt anew, so the message read below is that of this last
  // run.
  EXPECT_EQ(VepOutput(dir_.path(), "--find=club --catalog=all.csv", status), "");
  EXPECT_EQ(status, 2);
  EXPECT_NE(test::FileBytes(dir_ / "err.txt").find("--find reads an SQLite catalogue"),
            std::string::npos);
}

TEST_F(BatchTest, NamesThatWouldWorkTheTerminalAreQuoted) {
  // A title sequence, the bell and a screen clear; and a line end.
  const std::string hostile = dir_ / "disk\x1B]0;pwned\a\x1B[2J.img";
  std::filesystem::copy_file(labelled_, hostile);
  const BatchResult batch = RunBatch({}, {dir_ / "gone\n.img", hostile}, home_);
  // The names come back in shell quoting: plain pieces in '...', control characters in $'...' as
  // \n, \a or \033. Pieces side by side make one word, so a shell given the printed name still
  // finds the same file.
  EXPECT_EQ(batch.progress, "'" + dir_ / "gone'$'\\n''.img': no such file or directory; skipped\n" +
                                "'" + dir_ / "disk'$'\\033'']0;pwned'$'\\a\\033''[2J.img'" +
                                ": 3 files, 1 label\n");
}

}  // namespace
}  // namespace vep

namespace vep {
namespace {

TEST_F(BatchTest, AnArchiveOfSeveralImagesLabelsEachInTheArchivesOrder) {
  // zip stores the members in the order named, which is not the alphabetical one, so a batch that
  // sorted them would show it. gzip -k leaves labelled.img in place for the raw run.
  test::RunTool("cd " + test::Quote(dir_.path()) +
                " && zip -q two.zip unlabelled.img labelled.img && gzip -k labelled.img");
  const std::string two = unchanged_.Watch(dir_ / "two.zip");
  const std::string gz = unchanged_.Watch(dir_ / "labelled.img.gz");
  const BatchResult batch = RunBatch({}, {two, gz}, home_);
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(batch.progress, two + "#unlabelled.img: 2 files, 1 label\n" + two +
                                "#labelled.img: 3 files, 1 label\n" + gz + ": 3 files, 1 label\n");
  const BatchResult raw = RunBatch({}, {unlabelled_, labelled_, labelled_}, home_);
  EXPECT_EQ(LabelJobs(batch.printed), LabelJobs(raw.printed));
}

// A member named or sized like a diskette image that cannot be read is a
// disk that gets no label, reported as in a folder; other members are passed
// over, and the last line counts them.
TEST_F(BatchTest, AMemberLikeADisketteThatCannotBeReadIsReportedAndTheOthersCounted) {
  // random.img looks like a diskette by its name and DATA.BIN by its size alone, 737280 bytes
  // being a 720 KB disk. logo.png and README are neither, which makes the 2 members passed over in
  // the last line.
  test::RunTool(
      "cd " + test::Quote(dir_.path()) +
      " && head -c 1474560 /dev/urandom > random.img && head -c 737280 /dev/urandom >"
      " DATA.BIN && head -c 300 /dev/urandom > logo.png && echo read me > README &&"
      " zip -q mixed.zip unlabelled.img random.img logo.png DATA.BIN README labelled.img");
  const std::string mixed = unchanged_.Watch(dir_ / "mixed.zip");
  const BatchResult batch = RunBatch({}, {mixed}, home_);
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.progress, mixed + "#unlabelled.img: 2 files, 1 label\n" + mixed +
                                "#random.img: cannot be read (not a FAT diskette); skipped\n" +
                                mixed +
                                "#DATA.BIN: cannot be read (not a FAT diskette); skipped\n" +
                                mixed + "#labelled.img: 3 files, 1 label\n");
  EXPECT_EQ(
      batch.labels_line,
      "vep: 2 labels printed to capture, 2 archive members passed over (no diskette image)\n");
  const BatchResult raw = RunBatch({}, {unlabelled_, labelled_}, home_);
  EXPECT_EQ(LabelJobs(batch.printed), LabelJobs(raw.printed));
}

// Starts the real program on the words given, in folder, its error output
// into the file progress.
pid_t StartVep(const std::vector<std::string>& words, const std::string& folder,
               const std::string& progress) {
  std::vector<std::string> argv = {VEP_BINARY};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> pointers;
  // Pointers are taken once argv is complete: adding a word later could move the strings and leave
  // them dangling.
  for (std::string& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, progress.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  // posix_spawn takes the program at the path given, without a search of PATH, and returns an
  // error number when it fails. On success the caller has the child and must wait for it.
  const int failed = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// SIGTERM while a slow printer holds the batch up: what the batch gathered
// still reaches the printer, every disk gets its line, and the program then
// dies of the signal, as its caller expects.
TEST_F(BatchTest, AnEndSignalStillPrintsWhatWasGatheredAndReportsEveryDisk) {
  const std::string fifo = dir_ / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open for writing too, the FIFO never reads as ended; its small buffer is
  // full after the first labels, and the printer then waits for this reader.
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // The kernel may give more than the 4096 bytes asked for, so the size it returns is what the
  // loop below measures against.
  const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  constexpr int kDisks = 60;
  std::vector<std::string> words = {"--batch", "--jobs=1", "--printer=" + fifo};
  for (int i = 0; i < kDisks; ++i) words.push_back(labelled_);
  const std::string progress = dir_ / "progress.txt";
  const pid_t pid = StartVep(words, home_, progress);
  ASSERT_GT(pid, 0);

  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int queued = 0;
  // Nearly full: the next line does not fit, and the batch is far from done.
  constexpr int kLongestWrite = 256;
  // FIONREAD tells how many bytes wait in the FIFO without taking any. At a capacity of 4096 the
  // loop ends at 3840.
  while (queued < capacity - kLongestWrite && std::chrono::steady_clock::now() < give_up) {
    ::usleep(1000);
    ::ioctl(reader, FIONREAD, &queued);
  }
  ASSERT_GE(queued, capacity - kLongestWrite) << "the printer never filled up";
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  std::string printed;
  auto drain = [&] {
    char buffer[65536];
    // The descriptor does not block, so read gives -1 on an empty FIFO and the loop ends. It would
    // otherwise wait for ever, as this side also holds the FIFO open for writing.
    for (ssize_t n = 0; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
      printed.append(buffer, static_cast<std::size_t>(n));
    }
  };
  int status = 0;
  pid_t ended = 0;
  // The FIFO has to be emptied while waiting, or the program could not write out the rest of its
  // labels. waitpid with WNOHANG gives 0 as long as the program still runs.
  while (ended == 0 && std::chrono::steady_clock::now() < give_up) {
    drain();
    ended = ::waitpid(pid, &status, WNOHANG);
    ::usleep(1000);
  }
  // The program may have written between the last drain and its end; these bytes would be gone
  // after the close.
  drain();
  ::close(reader);
  ASSERT_EQ(ended, pid) << "the batch did not end";

  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  std::string told = test::FileBytes(progress);
  EXPECT_NE(TakeLabelsLine(told), "") << told;
  std::istringstream lines(told);
  std::vector<std::string> said;
  for (std::string line; std::getline(lines, line);) {
    // Lines that start with "vep: " are reports on the whole batch; the others are one for each
    // disk.
    if (!line.starts_with("vep: ")) said.push_back(line);
  }
  ASSERT_EQ(said.size(), static_cast<std::size_t>(kDisks)) << told;
  const std::string done = labelled_ + ": 3 files, 1 label";
  const auto labelled = std::count(said.begin(), said.end(), done);
  // At least one disk was finished before the signal and at least one was not, or the test would
  // have shown nothing.
  EXPECT_GE(labelled, 1);
  EXPECT_LT(labelled, kDisks);
  const std::string stopped = labelled_ + ": not labelled: the batch was ended by SIGTERM";
  // One disk was in hand as the signal came, and its line names the signal; the last disk's line
  // says only that it is not labelled.
  EXPECT_EQ(std::count(said.begin(), said.end(), stopped), 1);
  EXPECT_EQ(said.back(), labelled_ + ": not labelled");
  // Every label a line counts went out whole; the one being printed perhaps too.
  const std::size_t sent = LabelCount(printed);
  EXPECT_GE(sent, static_cast<std::size_t>(labelled));
  EXPECT_LE(sent, static_cast<std::size_t>(labelled) + 1);
}

// Every signal that ends the batch while a printer that takes nothing holds
// up a label ends it soon, with the report of what the printer lost: the
// write waits no longer once the batch is asked to end. A fault ends it on
// the spot, with the report of the disks whose lines have gone out.
class BatchSignalTest : public BatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(BatchSignalTest, EndsABlockedPrinterWriteSoonWithTheReport) {
  const int sig = GetParam();
  const std::string fifo = dir_ / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open for writing too, the FIFO never reads as ended; nothing reads it.
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  // The timeout of 30 seconds is far above the 2 seconds allowed below, so a quick end cannot come
  // from giving the printer up.
  std::vector<std::string> words = {"--batch", "--jobs=1", "--printer=" + fifo,
                                    "--printer-timeout=30"};
  for (int i = 0; i < 20; ++i) words.push_back(labelled_);
  const std::string progress = dir_ / "progress.txt";
  const pid_t pid = StartVep(words, home_, progress);
  ASSERT_GT(pid, 0);
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  constexpr int kLongestWrite = 256;
  for (int queued = 0; queued < capacity - kLongestWrite;) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the printer never filled up";
    ::usleep(1000);
    ::ioctl(reader, FIONREAD, &queued);
  }
  // Past the write's first polls: it waits for the printer now.
  ::usleep(200 * 1000);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(pid, sig), 0);
  give_up = sent + std::chrono::seconds(10);
  int status = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < give_up) {
    ::usleep(1000);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  // A program that is still running is killed and waited for, so that a failed test leaves no
  // process behind; status then shows SIGKILL and the check below fails.
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(reader);
  EXPECT_LT(seconds, 2.0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
  const std::string told = test::FileBytes(progress);
  // After a fault the output must end with the line of the total; for the other signals the disk
  // in hand is named and the count of lost bytes is the last line.
  if (sig == SIGSEGV) {
    EXPECT_TRUE(told.ends_with(" labels printed to " + fifo + "\n")) << told;
  } else {
    EXPECT_NE(told.find(labelled_ + ": not labelled: the batch was ended by SIG" +
                        sigabbrev_np(sig) + "\n"),
              std::string::npos)
        << told;
    EXPECT_TRUE(told.ends_with(" bytes did not reach the printer " + fifo +
                               ": the printer did not take them before the program ended.\n"))
        << told;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchSignalTest,
                         ::testing::Values(SIGTERM, SIGUSR1, SIGALRM, SIGQUIT, SIGSEGV),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

}  // namespace
}  // namespace vep
