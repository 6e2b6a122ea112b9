#include "app/printer_choice.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pc/cups_printer.h"
#include "pc/device_printer.h"
#include "pc/file_printer.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

std::unique_ptr<pc::PrinterSink> Open(const std::string& printer, std::string& error,
                                      const std::string& tail = "") {
  app::Options options;
  options.printer = printer;
  options.command_tail = tail;
  return app::OpenPrinter(options, error);
}

TEST(OpenPrinter, KindFollowsWhatThePathIs) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string error;
  EXPECT_NE(dynamic_cast<pc::FilePrinter*>(Open(dir / "new.prn", error).get()), nullptr);
  EXPECT_NE(dynamic_cast<pc::DevicePrinter*>(Open(dir / "fifo", error).get()), nullptr);
  EXPECT_NE(dynamic_cast<pc::CupsPrinter*>(Open("lp:Epson", error).get()), nullptr);
  auto pictures = Open("png:" + (dir / "pictures"), error, "/Q");
  ASSERT_NE(pictures, nullptr) << error;
}

TEST(OpenPrinter, BadPathsAreRefusedWithAReason) {
  test::TempDir dir;
  struct Case {
    std::string printer;
    const char* mentions;
  } cases[] = {
      {dir.path(), "directory"},
      {dir / "missing/lpt1.prn", "no directory"},
      {"lp:", "CUPS queue"},
      {"png:", "folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Open(c.printer, error), nullptr) << c.printer;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(PrinterReport, TellsHowManyBytesWereLostAndWhere) {
  test::TestPc t;
  EXPECT_EQ(app::PrinterReport(t.pc->printer()), "");
  t.printer->refuse_from = 3;
  t.pc->printer().Write("abcdef");
  t.pc->printer().Write("gh");
  EXPECT_EQ(app::PrinterReport(t.pc->printer()),
            "5 bytes did not reach the printer capture: the printer did not answer in time.");
}

}  // namespace
}  // namespace vep
