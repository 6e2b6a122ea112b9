/*
 * Drives DevicePrinter with a FIFO in place of the printer device. Opening the read end plays a
 * printer that is switched on, leaving the pipe full one that takes nothing, and closing the read
 * end one that goes away. Several tests measure time: a write may wait up to the time-out given to
 * the constructor, after which the printer counts as off and refuses writes at once until kRecheck
 * has passed.
 */
#include "host/device_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace vep {
namespace {

using pc::PrinterStatus;
using namespace std::chrono_literals;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct NoBoundary : pc::Boundary {
  bool Step() override { return false; }
};

// Writing single bytes lets a test count exactly how many were taken before the first refusal.
PrinterStatus Put(pc::DevicePrinter& printer, char byte) {
  const pc::PrinterWrite result = printer.Write(std::string_view(&byte, 1));
  return result.taken == 1 ? PrinterStatus::kAccepted : result.status;
}

// A FIFO in a fresh directory, standing in for the printer device. SIGPIPE is
// ignored, as the program ignores it.
class DevicePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_pipe_handler_ = ::signal(SIGPIPE, SIG_IGN);
    // mkdtemp writes the chosen name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/vep-printer-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fifo_ = dir_ + "/lp0";
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  }
  void TearDown() override {
    CloseReader();
    std::filesystem::remove_all(dir_);
    ::signal(SIGPIPE, old_pipe_handler_);
  }

  // Without O_NONBLOCK, opening the FIFO would wait for a writer, and ReadAll would wait for more
  // bytes once the pipe is empty.
  void OpenReader() { reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK); }
  void CloseReader() {
    if (reader_ >= 0) ::close(reader_);
    // Marks the reader as closed, so the call in TearDown does not close the descriptor a second
    // time.
    reader_ = -1;
  }
  std::string ReadAll() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(reader_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }

  std::string dir_;
  std::string fifo_;
  int reader_ = -1;
  sighandler_t old_pipe_handler_ = SIG_DFL;
};

TEST_F(DevicePrinterTest, ReaderGetsEveryByte) {
  OpenReader();
  pc::DevicePrinter printer(fifo_, 1.0);
  std::string sent = "\x1b@LABEL\r\n";
  for (int b = 0; b < 256; ++b) sent += static_cast<char>(b);
  const pc::PrinterWrite result = printer.Write(sent);
  EXPECT_EQ(result.taken, sent.size());
  EXPECT_EQ(result.status, PrinterStatus::kAccepted);
  EXPECT_EQ(ReadAll(), sent);
  EXPECT_EQ(printer.Name(), fifo_);
}

TEST_F(DevicePrinterTest, PrinterThatTakesNothingTimesOut) {
  OpenReader();
  // The kernel may round the size up, so the tests go by the capacity it returns and not by 4096.
  const int capacity = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  pc::DevicePrinter printer(fifo_, 0.2);
  int accepted = 0;
  PrinterStatus status = PrinterStatus::kAccepted;
  auto start = std::chrono::steady_clock::now();
  // The bound ends the loop one byte past the capacity should no byte be refused. start moves on
  // with each accepted byte, so waited covers just the write that failed.
  while (accepted <= capacity && (status = Put(printer, 'x')) == PrinterStatus::kAccepted) {
    ++accepted;
    start = std::chrono::steady_clock::now();
  }
  const double waited = SecondsSince(start);
  EXPECT_EQ(status, PrinterStatus::kTimeOut);
  EXPECT_EQ(accepted, capacity);
  // Slightly under the 0.2 s time-out, to allow for clock rounding.
  EXPECT_GE(waited, 0.19);
  EXPECT_LT(waited, 2.0);
  // The printer counts as off until it is looked at again; then it takes bytes.
  EXPECT_EQ(ReadAll().size(), static_cast<std::size_t>(capacity));
  // The pipe has room again, but the printer is still held to be off: it is not looked at before
  // kRecheck has passed.
  EXPECT_EQ(Put(printer, 'y'), PrinterStatus::kTimeOut);
  std::this_thread::sleep_for(pc::DevicePrinter::kRecheck);
  EXPECT_EQ(Put(printer, 'z'), PrinterStatus::kAccepted);
  EXPECT_EQ(ReadAll(), "z");
}

TEST_F(DevicePrinterTest, AWriteTakesWhatFitsAndWaitsForTheRestWithinTheTimeOut) {
  OpenReader();
  const int capacity = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  pc::DevicePrinter printer(fifo_, 0.2);
  // Ten bytes more than the pipe holds: with a capacity of 4096 the line is 4106 bytes, 4096 are
  // taken and the last ten time out.
  const std::string line(static_cast<std::size_t>(capacity) + 10, 'x');
  const pc::PrinterWrite result = printer.Write(line);
  EXPECT_EQ(result.taken, static_cast<std::size_t>(capacity));
  EXPECT_EQ(result.status, PrinterStatus::kTimeOut);

  // A reader that keeps reading gets the whole of a write far larger than the pipe.
  pc::DevicePrinter second(fifo_, 5.0);
  // Empties the pipe of the first printer's bytes, which is why the totals below are capacity plus
  // four lines.
  std::string read = ReadAll();
  std::thread drain([&] {
    while (read.size() < static_cast<std::size_t>(capacity) + 4 * line.size()) {
      read += ReadAll();
      std::this_thread::sleep_for(1ms);
    }
  });
  EXPECT_EQ(second.Write(line + line + line + line).taken, 4 * line.size());
  // The thread appends to read, so it must have finished before read is compared.
  drain.join();
  EXPECT_EQ(read, std::string(static_cast<std::size_t>(capacity) + 4 * line.size(), 'x'));
}

TEST_F(DevicePrinterTest, APrinterThatIsOffRefusesLaterWritesWithoutWaiting) {
  // No reader is open yet. The first write waits out the full second, and the twenty after it
  // would take 20 s if they did the same.
  pc::DevicePrinter printer(fifo_, 1.0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Put(printer, 'x'), PrinterStatus::kTimeOut);
  EXPECT_GE(SecondsSince(start), 0.99);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    const pc::PrinterWrite result = printer.Write("a line of a label\r\n");
    EXPECT_EQ(result.taken, 0u);
    EXPECT_EQ(result.status, PrinterStatus::kTimeOut);
  }
  EXPECT_LT(SecondsSince(start), 0.5) << "twenty writes that each waited the time-out";
  EXPECT_EQ(printer.LastError(), "the printer did not answer in time");

  // Switched on: the next look finds it, and the write after that waits no more.
  OpenReader();
  std::this_thread::sleep_for(pc::DevicePrinter::kRecheck);
  EXPECT_EQ(Put(printer, 'y'), PrinterStatus::kAccepted);
  EXPECT_EQ(ReadAll(), "y");
}

TEST_F(DevicePrinterTest, NoReaderTimesOutInsteadOfHanging) {
  pc::DevicePrinter printer(fifo_, 0.2);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Put(printer, 'x'), PrinterStatus::kTimeOut);
  EXPECT_GE(SecondsSince(start), 0.19);
  EXPECT_LT(SecondsSince(start), 2.0);
}

TEST_F(DevicePrinterTest, PrinterSwitchedOnWhileWaitingGetsTheByte) {
  pc::DevicePrinter printer(fifo_, 5.0);
  // The reader appears after 100 ms, well within the 5 s. The thread sets reader_, so it is joined
  // before ReadAll uses it.
  std::thread late([this] {
    std::this_thread::sleep_for(100ms);
    OpenReader();
  });
  EXPECT_EQ(Put(printer, 'x'), PrinterStatus::kAccepted);
  late.join();
  EXPECT_EQ(ReadAll(), "x");
}

TEST_F(DevicePrinterTest, ReaderGoneIsAnErrorAndTheNextReaderIsServed) {
  OpenReader();
  pc::DevicePrinter printer(fifo_, 0.2);
  ASSERT_EQ(Put(printer, 'a'), PrinterStatus::kAccepted);
  // Emptying the pipe first matters: 'a' has been read before the reader goes, so LostBytes is 0
  // at the end. The refused 'b' does not count, as it was never taken.
  ASSERT_EQ(ReadAll(), "a");
  CloseReader();
  EXPECT_EQ(Put(printer, 'b'), PrinterStatus::kIoError);
  EXPECT_EQ(printer.LastError(), "the reader of the FIFO went away");
  OpenReader();
  EXPECT_EQ(Put(printer, 'c'), PrinterStatus::kAccepted);
  EXPECT_EQ(ReadAll(), "c");
  EXPECT_EQ(printer.LostBytes(), 0u);
}

TEST_F(DevicePrinterTest, WhatAReaderThatWentAwayLeftUnreadIsLost) {
  struct Case {
    const char* name;
    bool write_after;  // the next write finds the reader gone, or the end of the run does
  } cases[] = {{"next write", true}, {"end of the run", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenReader();
    NoBoundary boundary;
    pc::PrinterPort port(boundary, std::make_unique<pc::DevicePrinter>(fifo_, 0.2));
    // Of 688 bytes the reader takes 300, which leaves 388 in the pipe, lost when the reader
    // closes.
    ASSERT_TRUE(port.Write(std::string(688, 'x')));
    char buf[300];
    ASSERT_EQ(::read(reader_, buf, sizeof buf), 300);
    CloseReader();
    if (c.write_after) {
      EXPECT_FALSE(port.Write("\r\n"));
    }
    // Without a further write, Close is what finds that the reader has gone.
    port.sink().Close();
    EXPECT_EQ(port.sink().LostBytes(), 388u);
    // The refused line end adds 2 dropped bytes to the 388 lost ones, making 390.
    EXPECT_EQ(port.DroppedBytes() + port.sink().LostBytes(), c.write_after ? 390u : 388u);
    EXPECT_EQ(port.sink().LastError(), "the reader of the FIFO went away");
  }
}

// Before the program ignores SIGPIPE, a reader that goes away must not end it either.
TEST_F(DevicePrinterTest, ReaderGoneIsAnErrorWithSigpipeAsByDefault) {
  ::signal(SIGPIPE, SIG_DFL);
  OpenReader();
  pc::DevicePrinter printer(fifo_, 0.2);
  ASSERT_EQ(Put(printer, 'a'), PrinterStatus::kAccepted);
  CloseReader();
  EXPECT_EQ(Put(printer, 'b'), PrinterStatus::kIoError);
  // 'a' was taken but never read, so it is the one lost byte.
  EXPECT_EQ(printer.LostBytes(), 1u);
}

TEST(DevicePrinter, AFullDeviceIsOutOfPaper) {
  // Linux fails writes to /dev/full with "no space left", which the printer reports as out of
  // paper.
  pc::DevicePrinter full("/dev/full", 0.2);
  const pc::PrinterWrite result = full.Write("label\r\n");
  EXPECT_EQ(result.taken, 0u);
  EXPECT_EQ(result.status, PrinterStatus::kOutOfPaper);
  EXPECT_EQ(full.LastError(), "the printer is out of paper");
}

TEST_F(DevicePrinterTest, PathThatCannotBeOpenedIsAnErrorAtOnce) {
  pc::DevicePrinter missing(dir_ + "/no-such-dir/lp0", 5.0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Put(missing, 'x'), PrinterStatus::kIoError);
  // A path that cannot be opened is not waited for, unlike a FIFO without a reader: the 5 s
  // time-out is not used up.
  EXPECT_LT(SecondsSince(start), 1.0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/no-such-dir"));
  pc::DevicePrinter directory(dir_, 5.0);
  EXPECT_EQ(Put(directory, 'x'), PrinterStatus::kIoError);
}

TEST(LpStatusProblem, ReadsTheParallelPortStatusLines) {
  // The error line is active low, so a ready printer has both bits set and a missing one is the
  // fault. LP_PBUSY does not change the answer.
  const int ready = LP_PSELECD | LP_PERRORP;
  EXPECT_EQ(pc::LpStatusProblem(ready), std::nullopt);
  EXPECT_EQ(pc::LpStatusProblem(ready | LP_PBUSY), std::nullopt);
  EXPECT_EQ(pc::LpStatusProblem(ready | LP_POUTPA), PrinterStatus::kOutOfPaper);
  EXPECT_EQ(pc::LpStatusProblem(LP_PERRORP), PrinterStatus::kIoError);  // off line
  EXPECT_EQ(pc::LpStatusProblem(LP_PSELECD), PrinterStatus::kIoError);  // error line low
}

}  // namespace
}  // namespace vep
