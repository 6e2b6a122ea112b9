/*
 * Checks how a printer name turns into a printer sink, which names are refused and in what words,
 * and how bytes that never arrived are reported. The opening tests call the option code directly
 * through one helper, then run the built programs through the shell to see that the same refusals
 * reach the exit status and the error stream. The report tests drive a printer port whose sink
 * fails in a known way and compare the whole sentence. Files, FIFOs and links are made in a
 * temporary directory for each test, so the checks need no real printer.
 */
#include "app/printer_choice.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "host/cups_printer.h"
#include "host/device_printer.h"
#include "host/file_printer.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

// Sets just the printer name and the command tail; the other options keep their defaults. A
// refusal comes back as a result that tests false and carries its reason.
pc::OpenResult<pc::PrinterSink> Open(const std::string& printer, const std::string& tail = "") {
  app::Options options;
  options.printer = printer;
  options.command_tail = tail;
  return app::OpenPrinter(options);
}

TEST(OpenPrinter, KindFollowsWhatThePathIs) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Nothing exists at this path yet, so a new name in an existing directory counts as a capture
  // file. The FIFO and the character device below both go to the device sink.
  EXPECT_NE(dynamic_cast<pc::FilePrinter*>(Open(dir / "new.prn").get()), nullptr);
  EXPECT_NE(dynamic_cast<pc::DevicePrinter*>(Open(dir / "fifo").get()), nullptr);
  EXPECT_NE(dynamic_cast<pc::DevicePrinter*>(Open("/dev/null").get()), nullptr);
  auto pictures = Open("png:" + (dir / "pictures"), "/Q");
  ASSERT_TRUE(pictures) << pictures.Reason();
  auto pdf = Open("pdf:" + (dir / "labels.pdf"));
  ASSERT_TRUE(pdf) << pdf.Reason();
  // The sink's name is the bare path, without the "pdf:" that selected it.
  EXPECT_EQ(pdf->Name(), dir / "labels.pdf");
}

TEST(OpenPrinter, BadPathsAreRefusedWithAReason) {
  test::TempDir dir;
  // Points CUPS at a socket that does not exist, so "lp:Epson" fails the same way on a machine
  // that runs a scheduler.
  cupsSetServer((dir / "no-scheduler.sock").c_str());
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The link leads to the FIFO, yet the expected reason names the link: the path itself is judged,
  // not its target.
  std::filesystem::create_symlink(dir / "fifo", dir / "link.pdf");
  struct Case {
    std::string printer;
    // A fragment looked for anywhere in the reason, so a case can leave out the temporary path.
    std::string mentions;
  } cases[] = {
      {dir.path(), "directory"},
      {dir / "missing/lpt1.prn", "no directory"},
      {"lp:", "CUPS queue"},
      {"lp:Epson", "the printer lp:Epson: cannot reach the CUPS scheduler"},
      {"png:", "folder"},
      {"pdf:", "a file for the PDF"},
      {"pdf:" + (dir / "missing/labels.pdf"), "cannot be made: there is no directory"},
      // A PDF replaces a regular file, nothing else.
      {"pdf:" + (dir / "fifo"),
       "the PDF " + dir / "fifo" + " cannot be made: it would replace a FIFO"},
      {"pdf:" + (dir / "link.pdf"), "cannot be made: it would replace a symbolic link"},
      {"pdf:" + dir.path(), "cannot be made: it is a directory"},
      {"/dev/vep-no-such-printer", "the printer /dev/vep-no-such-printer: no such device"},
      {"/dev/../dev/vep-no-such-printer", "no such device"},
      {"/dev/usb/vep-no-such-printer", "no such device"},
      {"/dev/shm", "neither a printer device nor a FIFO"},
      // Names that would work the terminal are quoted.
      {"/dev/vep\x1B[2J", "the printer '/dev/vep'$'\\033''[2J': no such device"},
      {"lp:Ep\x1B]0;x\a", "the printer 'lp:Ep'$'\\033'']0;x'$'\\a': cannot reach"},
      {dir / "no\ndir/out.prn", "no directory '" + dir / "no'$'\\n''dir'"},
  };
  for (const Case& c : cases) {
    const pc::OpenResult<pc::PrinterSink> opened = Open(c.printer);
    EXPECT_FALSE(opened) << c.printer;
    EXPECT_NE(opened.Reason().find(c.mentions), std::string::npos) << opened.Reason();
  }
  // A null server brings back the CUPS default for whatever runs later in this process.
  cupsSetServer(nullptr);
  // A refusal must leave the file system alone: no regular file appears under /dev, and the FIFO
  // and the link keep their types.
  EXPECT_FALSE(std::filesystem::exists("/dev/vep-no-such-printer"));
  EXPECT_EQ(std::filesystem::status(dir / "fifo").type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.pdf"));
}

TEST(OpenPrinter, TheProgramRefusesAPrinterItCannotUseBeforeItStarts) {
  test::TempDir dir;
  for (const std::string printer : {"/dev/vep-no-such-printer", "lp:Epson"}) {
    // The child process does not see cupsSetServer, so the dead socket goes in through the
    // environment. Each run truncates error.txt, which therefore holds the messages of the latest
    // command alone.
    const std::string command = "CUPS_SERVER=" + test::Quote(dir / "no-scheduler.sock") + " " +
                                test::Quote(VEP_BINARY) + " --printer=" + printer +
                                " </dev/null >/dev/null 2>" + test::Quote(dir / "error.txt");
    const int status = std::system(command.c_str());
    // The exit code is meaningful only after a normal exit. A binary the shell cannot find would
    // give 127, so 2 shows that the program itself refused.
    ASSERT_TRUE(WIFEXITED(status)) << printer;
    EXPECT_EQ(WEXITSTATUS(status), 2) << printer;
    EXPECT_TRUE(test::FileBytes(dir / "error.txt").starts_with("vep: the printer " + printer))
        << test::FileBytes(dir / "error.txt");
  }
  EXPECT_FALSE(std::filesystem::exists("/dev/vep-no-such-printer"));
}

// Both programs refuse a PDF that would replace what is no regular file
// before they read or draw anything, and leave it as it was.
TEST(OpenPrinter, APdfOverAFifoOrALinkIsRefusedAtStart) {
  test::TempDir dir;
  test::WriteFile(dir / "job.prn", "\x1B@One\x0C");
  test::WriteFile(dir / "precious.txt", "precious");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "precious.txt", dir / "link.pdf");
  const struct {
    std::string pdf;
    std::string why;
  } targets[] = {{dir / "fifo", "it would replace a FIFO"},
                 {dir / "link.pdf", "it would replace a symbolic link"}};
  for (const auto& target : targets) {
    for (const std::string& command :
         {test::Quote(VEP_BINARY) + " --printer=pdf:" + test::Quote(target.pdf),
          test::Quote(VEP_PREVIEW_BINARY) + " --pdf=" + test::Quote(target.pdf) + " " +
              test::Quote(dir / "job.prn")}) {
      const int status = std::system(
          (command + " </dev/null >/dev/null 2>" + test::Quote(dir / "error.txt")).c_str());
      ASSERT_TRUE(WIFEXITED(status)) << command;
      EXPECT_EQ(WEXITSTATUS(status), 2) << command;
      // The text before the colon is left open because the two programs share this check. The
      // closing newline pins the end of the reason.
      EXPECT_NE(test::FileBytes(dir / "error.txt")
                    .find(": the PDF " + target.pdf + " cannot be made: " + target.why + "\n"),
                std::string::npos)
          << test::FileBytes(dir / "error.txt");
    }
  }
  // symlink_status looks at the entry itself, without following a link.
  EXPECT_EQ(std::filesystem::symlink_status(dir / "fifo").type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.pdf"));
  // Writing through the link would have changed this file, so its content is checked as well as
  // the link.
  EXPECT_EQ(test::FileBytes(dir / "precious.txt"), "precious");
}

TEST(PrinterReport, TellsHowManyBytesWereLostAndWhere) {
  test::TestPc t;
  EXPECT_EQ(app::PrinterReport(t.pc->printer()), "");
  // Bytes count from 0: "abc" gets through, "def" is lost, and both bytes of "gh" follow, which
  // makes 3 + 2 = 5 over two writes.
  t.printer->refuse_from = 3;
  t.pc->printer().Write("abcdef");
  t.pc->printer().Write("gh");
  EXPECT_EQ(app::PrinterReport(t.pc->printer()),
            "5 bytes did not reach the printer capture: the printer did not answer in time.");
}

TEST(PrinterReport, CountsOneByteLostAsOne) {
  test::TestPc t;
  t.printer->refuse_from = 0;
  t.pc->printer().Write("a");
  EXPECT_EQ(app::PrinterReport(t.pc->printer()),
            "1 byte did not reach the printer capture: the printer did not answer in time.");
}

// Each kind of printer gives its own reason, and the report names the printer once.
TEST(PrinterReport, GivesTheReasonThePrinterGave) {
  test::TempDir dir;
  // Declared ahead of the ports that take it, so it outlives them both.
  struct NoBoundary : pc::Boundary {
    bool Step() override { return false; }
  } boundary;
  // Linux fails every write to /dev/full with "no space left", which the device sink words as out
  // of paper. Five letters, CR and LF make the 7 bytes.
  pc::PrinterPort full(boundary, std::make_unique<pc::DevicePrinter>("/dev/full", 0.1));
  full.Write("LABEL\r\n");
  EXPECT_EQ(app::FinishPrinting(full),
            "7 bytes did not reach the printer /dev/full: the printer is out of paper.");
  // Built directly, since OpenPrinter refuses a path whose directory is missing. Here the failure
  // shows up as lost bytes, with the system's own error text as the reason.
  pc::PrinterPort missing(boundary, std::make_unique<pc::FilePrinter>(dir / "gone/lpt1.prn"));
  missing.Write("\x1b@");
  EXPECT_EQ(app::FinishPrinting(missing), "2 bytes did not reach the printer " +
                                              (dir / "gone/lpt1.prn") +
                                              ": No such file or directory.");
}

}  // namespace
}  // namespace vep
