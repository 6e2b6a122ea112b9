#include "pc/device_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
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

// A FIFO in a fresh directory, standing in for the printer device.
class DevicePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vep-printer-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fifo_ = dir_ + "/lp0";
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  }
  void TearDown() override {
    CloseReader();
    std::filesystem::remove_all(dir_);
  }

  void OpenReader() { reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK); }
  void CloseReader() {
    if (reader_ >= 0) ::close(reader_);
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
};

TEST_F(DevicePrinterTest, ReaderGetsEveryByte) {
  OpenReader();
  pc::DevicePrinter printer(fifo_, 1.0);
  std::string sent = "\x1b@LABEL\r\n";
  for (int b = 0; b < 256; ++b) sent += static_cast<char>(b);
  for (char c : sent)
    ASSERT_EQ(printer.Put(static_cast<std::uint8_t>(c)), PrinterStatus::kAccepted);
  EXPECT_EQ(ReadAll(), sent);
  EXPECT_EQ(printer.Name(), fifo_);
}

TEST_F(DevicePrinterTest, PrinterThatTakesNothingTimesOut) {
  OpenReader();
  const int capacity = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  pc::DevicePrinter printer(fifo_, 0.2);
  int accepted = 0;
  PrinterStatus status = PrinterStatus::kAccepted;
  auto start = std::chrono::steady_clock::now();
  while (accepted <= capacity && (status = printer.Put('x')) == PrinterStatus::kAccepted) {
    ++accepted;
    start = std::chrono::steady_clock::now();
  }
  const double waited = SecondsSince(start);
  EXPECT_EQ(status, PrinterStatus::kTimeOut);
  EXPECT_EQ(accepted, capacity);
  EXPECT_GE(waited, 0.19);
  EXPECT_LT(waited, 2.0);
  // Once the printer takes bytes again, so does the port.
  EXPECT_EQ(ReadAll().size(), static_cast<std::size_t>(capacity));
  EXPECT_EQ(printer.Put('y'), PrinterStatus::kAccepted);
  EXPECT_EQ(ReadAll(), "y");
}

TEST_F(DevicePrinterTest, NoReaderTimesOutInsteadOfHanging) {
  pc::DevicePrinter printer(fifo_, 0.2);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(printer.Put('x'), PrinterStatus::kTimeOut);
  EXPECT_GE(SecondsSince(start), 0.19);
  EXPECT_LT(SecondsSince(start), 2.0);
}

TEST_F(DevicePrinterTest, PrinterSwitchedOnWhileWaitingGetsTheByte) {
  pc::DevicePrinter printer(fifo_, 5.0);
  std::thread late([this] {
    std::this_thread::sleep_for(100ms);
    OpenReader();
  });
  EXPECT_EQ(printer.Put('x'), PrinterStatus::kAccepted);
  late.join();
  EXPECT_EQ(ReadAll(), "x");
}

TEST_F(DevicePrinterTest, ReaderGoneIsAnErrorAndTheNextReaderIsServed) {
  OpenReader();
  pc::DevicePrinter printer(fifo_, 0.2);
  ASSERT_EQ(printer.Put('a'), PrinterStatus::kAccepted);
  CloseReader();
  EXPECT_EQ(printer.Put('b'), PrinterStatus::kIoError);  // and no SIGPIPE ends the test
  OpenReader();
  EXPECT_EQ(printer.Put('c'), PrinterStatus::kAccepted);
  EXPECT_EQ(ReadAll(), "c");
}

TEST_F(DevicePrinterTest, PathThatCannotBeOpenedIsAnErrorAtOnce) {
  pc::DevicePrinter missing(dir_ + "/no-such-dir/lp0", 5.0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(missing.Put('x'), PrinterStatus::kIoError);
  EXPECT_LT(SecondsSince(start), 1.0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/no-such-dir"));
  pc::DevicePrinter directory(dir_, 5.0);
  EXPECT_EQ(directory.Put('x'), PrinterStatus::kIoError);
}

TEST(LpStatusProblem, ReadsTheParallelPortStatusLines) {
  const int ready = LP_PSELECD | LP_PERRORP;
  EXPECT_EQ(pc::LpStatusProblem(ready), std::nullopt);
  EXPECT_EQ(pc::LpStatusProblem(ready | LP_PBUSY), std::nullopt);
  EXPECT_EQ(pc::LpStatusProblem(ready | LP_POUTPA), PrinterStatus::kOutOfPaper);
  EXPECT_EQ(pc::LpStatusProblem(LP_PERRORP), PrinterStatus::kIoError);  // off line
  EXPECT_EQ(pc::LpStatusProblem(LP_PSELECD), PrinterStatus::kIoError);  // error line low
}

}  // namespace
}  // namespace vep
