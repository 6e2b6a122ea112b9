// Runs the vep-preview program and checks its files, messages and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdf_reading.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// What one run gave: its exit status, or -1 if it did not exit normally, and the full text of
// standard output and standard error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Each test gets a fresh folder with a two-label stream in it, runs the real program through the
// shell with Preview, and judges it by the Outcome and the files it left.
class PreviewProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // ESC 0 sets lines of 1/8 in. and must come before ESC C, which counts the page in lines of
    // the current spacing: 16 x 1/8 = 2 in. The \x0C after "3" is the operand of ESC 3, not a form
    // feed. The literals are split because a hex escape takes in every hex digit after it, so
    // "\x1B" followed directly by 0, C or 3 would be read as one longer escape.
    stream_ = dir_ / "job.prn";
    // Two labels of a 2 in. page, each ended by a form feed and a line end.
    std::ofstream(stream_, std::ios::binary) << "\x1B@\x1B"
                                                "0\x1B"
                                                "C\x10\x1B"
                                                "3\x0C\r\nOne\x0C\r\nTwo\x0C\r\n";
  }

  // The arguments go into the shell's command line as they stand, so a test can pass redirections,
  // quotes and substitutions. A path with a blank in it needs its own quotes.
  Outcome Preview(const std::string& args) {
    const fs::path out = dir_ / "stdout";
    const fs::path err = dir_ / "stderr";
    const std::string command =
        std::string(VEP_PREVIEW_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string();
    int raw = std::system(command.c_str());
    // The call above returns a wait status, not an exit code, and only after the program has
    // ended, so both files are complete when read here.
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }

  // A file that cannot be opened reads as an empty string.
  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Its own folder, so that test runs side by side never share one.
  vep::test::TempDir temp_;
  // Must be declared after temp_, since members are initialised in the order of their declaration.
  fs::path dir_ = temp_.path();
  fs::path stream_;
};

// A stream from a pipe, standard input or a FIFO is drawn as a file is; one
// that holds no label says so and fails.
TEST_F(PreviewProgram, ReadsAStreamFromAPipe) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string cases[] = {
      "--output=" + (dir_ / "a").string() + " - <" + stream_.string(),
      "--output=" + (dir_ / "b").string() + " " + fifo.string(),
  };
  // The FIFO's writer waits for the reader.
  ASSERT_EQ(std::system(("cat " + stream_.string() + " >" + fifo.string() + " &").c_str()), 0);
  // The program prints one line for each picture, so two labels make two line ends.
  for (const std::string& args : cases) {
    Outcome run = Preview(args);
    EXPECT_EQ(run.status, 0) << args << "\n" << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << args << "\n" << run.out;
  }
  // Only a reset and line ends: no character printed and no form feed, so there is no page to
  // draw.
  const fs::path blank = dir_ / "blank.prn";
  std::ofstream(blank, std::ios::binary) << "\x1B@\r\n\r\n";
  Outcome none = Preview("--output=" + (dir_ / "c").string() + " - <" + blank.string());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "vep-preview: -: nothing printed\n");
}

TEST_F(PreviewProgram, WritesOnePictureAPage) {
  const fs::path pictures = dir_ / "pictures";
  Outcome run =
      Preview("--printer=lq --dpi=72 --output=" + pictures.string() + " " + stream_.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, (pictures / "label-001.png").string() + "\n" +
                         (pictures / "label-002.png").string() + "\n");
  EXPECT_TRUE(fs::exists(pictures / "label-002.png"));
  // Two form feeds make two pages; the line end after the last one must not start a third.
  EXPECT_FALSE(fs::exists(pictures / "label-003.png"));
  EXPECT_EQ(run.err, "");
}

TEST_F(PreviewProgram, BadCommandLinesAndInputs) {
  // An ordinary file where the last case wants its output folder.
  std::ofstream(dir_ / "not-a-folder") << "x";
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  // Status 2 stands for a wrong command line or a stream that cannot be read, 1 for output that
  // cannot be made. In the printf case the shell puts a real escape character into the file name,
  // and the message must show it in quoted form, not send it raw to the terminal.
  const Case cases[] = {
      {"", 2, "which stream file?"},
      {"--printer=dx " + stream_.string(), 2, "--printer takes fx or lq, not 'dx'"},
      {"--dpi=10 " + stream_.string(), 2, "--dpi takes a number from 36 to 360, not '10'"},
      {"--dpi=7x " + stream_.string(), 2, "--dpi takes a number"},
      {"--colour " + stream_.string(), 2, "unknown option '--colour'"},
      {stream_.string() + " " + stream_.string(), 2, "only one stream file"},
      {(dir_ / "missing.prn").string(), 2, "missing.prn: No such file or directory"},
      {dir_.string(), 2, "is a folder, not a stream file"},
      {"\"$(printf 'job\\033[2J.prn')\"", 2, "'job'$'\\033''[2J.prn': No such file"},
      {"--output=" + (dir_ / "not-a-folder").string() + " " + stream_.string(), 1,
       "cannot make the folder"},
  };
  for (const Case& c : cases) {
    Outcome run = Preview(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.err.find("vep-preview: "), std::string::npos) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
}

// One form feed more than the limit: the first 10000 pages are still written, and the run then
// fails.
TEST_F(PreviewProgram, StopsAfterTenThousandPages) {
  // Pages of 1/8 in., each fed out blank by a form feed.
  std::ofstream(stream_, std::ios::binary) << "\x1B"
                                              "0\x1B"
                                              "C\x01"
                                           << std::string(10001, '\f');
  const fs::path pictures = dir_ / "pictures";
  Outcome run = Preview("--dpi=36 --output=" + pictures.string() + " " + stream_.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("more than 10000 pages"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(pictures / "label-10000.png"));
  EXPECT_FALSE(fs::exists(pictures / "label-10001.png"));
}

// Line spacing and page length are in 1/216 in. on FX and 1/180 in. on LQ: a
// page of four lines of 36 units is 2/3 in. on FX, 4/5 in. on LQ; a tractor
// label's PDF page is that less the 1/16 in. gap.
TEST_F(PreviewProgram, ThePrinterIsReadFromTheStreamWhenItHoldsLqCodes) {
  struct Case {
    const char* options;
    const char* colour;
    const char* page_size;
    bool warns;
  };
  // ESC 3 with 0x24 sets 36 units a line and ESC C four lines, 144 units in all. On FX that is
  // 144/216 in. = 48 points, on LQ 144/180 in. = 57.6; less the gap of 4.5 points they give 43.5
  // and 53.1. ESC r, which picks a colour, is what marks the stream as LQ. An explicit --printer
  // wins over it, but with a warning.
  const Case cases[] = {
      {"", "", "198 x 43.5 pts", false},
      {"", "\x1Br1", "198 x 53.1 pts", false},
      {"--printer=lq", "", "198 x 53.1 pts", false},
      {"--printer=fx", "\x1Br1", "198 x 43.5 pts", true},
  };
  for (const Case& c : cases) {
    // Opening the file again empties it, so each case replaces the stream from SetUp.
    std::ofstream(stream_, std::ios::binary) << "\x1B@\x1B"
                                                "3\x24\x1B"
                                                "C\x04"
                                             << c.colour << "Label\x0C";
    const fs::path pdf = dir_ / "label.pdf";
    Outcome run =
        Preview(std::string(c.options) + " --pdf=" + pdf.string() + " " + stream_.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("holds LQ codes") != std::string::npos, c.warns) << run.err;
    std::system(("pdfinfo " + pdf.string() + " >" + (dir_ / "info").string()).c_str());
    // The blanks after the colon are part of the match, as pdfinfo lines up its values in a
    // column.
    EXPECT_NE(Slurp(dir_ / "info").find("Page size:       " + std::string(c.page_size)),
              std::string::npos)
        << c.options << c.colour << "\n"
        << Slurp(dir_ / "info");
  }
}

// The stream's two labels on an Avery 7664 sheet from label 3 on: one A4
// page, each label's words in its rectangle (from the stock's figures, in mm:
// 70 x 71.9, the first at 17, 5, pitch 104.5 across and 72 down).
TEST_F(PreviewProgram, LaysAStreamOutOnASheetStock) {
  const fs::path pdf = dir_ / "sheet.pdf";
  Outcome run =
      Preview("--stock='Avery 7664' --first=3 --pdf=" + pdf.string() + " " + stream_.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("vep-preview:"), std::string::npos) << run.err;  // no warning
  EXPECT_EQ(vep::test::Pages(pdf), 1);
  EXPECT_EQ(vep::test::Info(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
  constexpr double kMm = 72 / 25.4;
  // Tells whether a word lies wholly within a label, numbered from 1 along the rows of two. For
  // label 3, (3 - 1) % 2 = 0 gives x = 17 mm and (3 - 1) / 2 = 1 gives y = 5 + 72 = 77 mm, about
  // 218.3 points. The division must stay in integers to give a whole row.
  auto inside = [](const vep::test::Word& w, int label) {
    const double x = (17 + (label - 1) % 2 * 104.5) * kMm;
    const double y = (5 + (label - 1) / 2 * 72) * kMm;
    return w.x0 >= x && w.y0 >= y && w.x1 <= x + 70 * kMm && w.y1 <= y + 71.9 * kMm;
  };
  const std::vector<vep::test::Word> words = vep::test::Words(pdf);
  // Stops the test here if the count is wrong, since the lines below index both words.
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "One");
  EXPECT_TRUE(inside(words[0], 3)) << words[0].x0 << "," << words[0].y0;
  EXPECT_EQ(words[1].text, "Two");
  EXPECT_TRUE(inside(words[1], 4)) << words[1].x0 << "," << words[1].y0;
}

TEST_F(PreviewProgram, Help) {
  Outcome run = Preview("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: vep-preview"), std::string::npos);
}

TEST_F(PreviewProgram, AWrongCommandLineGetsOneLineAndAPointerToTheHelp) {
  // An unknown long option, an unknown short one, an option without its value, and a value given
  // to an option that takes none.
  for (const std::string& args : {"--colour " + stream_.string(), std::string("-x"),
                                  std::string("--dpi"), std::string("--help=x")}) {
    Outcome run = Preview(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    // The leading line end proves that the pointer is a line of its own after the message.
    EXPECT_NE(run.err.find("\nTry 'vep-preview --help' for more information.\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Usage"), std::string::npos) << run.err;
  }
}

TEST_F(PreviewProgram, ShortHelpAndVersion) {
  Outcome help = Preview("-h");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: vep-preview"), std::string::npos);
  Outcome version = Preview("-V");
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can match only at the start, so the version line must come first in the
  // output.
  EXPECT_EQ(version.out.rfind("vep-preview " VEP_VERSION "\n", 0), 0u) << version.out;
  EXPECT_EQ(Preview("--version").out, version.out);
}

}  // namespace
