/*
 * Exercises a printer that writes to a host file: bytes go unchanged after whatever the file
 * already holds, and a write that fails reports how many bytes were taken, an I/O status and the
 * system's error text. Each case works in a fresh temporary directory.
 */
#include "host/file_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "support/temp_dir.h"

namespace vep {
namespace {

using pc::PrinterStatus;

TEST(FilePrinter, AppendsEveryWriteWhole) {
  test::TempDir dir;
  test::WriteFile(dir / "lpt1.prn", "earlier labels\f");
  pc::FilePrinter printer(dir / "lpt1.prn");
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The middle write holds all 256 byte values, so a NUL, a line end or a control byte that was
  // translated or dropped would show in the file.
  for (const std::string& write : {std::string("\x1b@"), all, std::string("LABEL\r\n")}) {
    const pc::PrinterWrite result = printer.Write(write);
    EXPECT_EQ(result.taken, write.size());
    EXPECT_EQ(result.status, PrinterStatus::kAccepted);
  }
  EXPECT_EQ(test::FileBytes(dir / "lpt1.prn"), "earlier labels\f\x1b@" + all + "LABEL\r\n");
  EXPECT_EQ(printer.LastError(), "");
}

// A file size limit (RLIMIT_FSIZE): the write that reaches it is cut there,
// and the printer says why. SIGXFSZ ends nothing, whether the program
// ignores it (as it does once started) or not.
TEST(FilePrinter, AFileSizeLimitEndsTheWriteAsAPrinterError) {
  for (sighandler_t disposition : {SIG_IGN, SIG_DFL}) {
    SCOPED_TRACE(disposition == SIG_IGN ? "SIGXFSZ ignored" : "SIGXFSZ as by default");
    test::TempDir dir;
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    sighandler_t old_handler = ::signal(SIGXFSZ, disposition);
    rlimit limit = old;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    limit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    pc::FilePrinter printer(dir / "lpt1.prn");
    const pc::PrinterWrite first = printer.Write(std::string(60, 'a'));
    // 60 of the 100 bytes are used, so 40 of these fit and the next write finds no room.
    const pc::PrinterWrite second = printer.Write(std::string(60, 'b'));
    const pc::PrinterWrite third = printer.Write("c");

    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
    // Checks wait until the limit and handler, which are process-wide, are back.
    EXPECT_EQ(first.taken, 60u);
    EXPECT_EQ(second.taken, 40u);
    EXPECT_EQ(second.status, PrinterStatus::kIoError);
    EXPECT_EQ(third.taken, 0u);
    EXPECT_EQ(third.status, PrinterStatus::kIoError);
    EXPECT_EQ(printer.LastError(), "File too large");
    EXPECT_EQ(test::FileBytes(dir / "lpt1.prn"), std::string(60, 'a') + std::string(40, 'b'));
  }
}

TEST(FilePrinter, AFileThatCannotBeMadeIsAnError) {
  test::TempDir dir;
  pc::FilePrinter printer(dir / "missing/lpt1.prn");
  const pc::PrinterWrite result = printer.Write("x");
  EXPECT_EQ(result.taken, 0u);
  EXPECT_EQ(result.status, PrinterStatus::kIoError);
  EXPECT_EQ(printer.LastError(), "No such file or directory");
}

}  // namespace
}  // namespace vep
