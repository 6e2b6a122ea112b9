// Runs the vep program as a shell would, for what coreutils users expect of
// a command: its help, version, usage errors and write errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class Command : public ::testing::Test {
 protected:
  // Runs vep with these arguments (shell words), standard output to out_to.
  Outcome Vep(const std::string& args, const std::string& out_to = "") {
    const std::string out = out_to.empty() ? dir_ / "out" : out_to;
    const std::string command = "cd " + test::Quote(dir_.path()) + " && " +
                                test::Quote(VEP_BINARY) + " " + args + " </dev/null >" + out +
                                " 2>" + test::Quote(dir_ / "err");
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::FileBytes(dir_ / "out"),
                   test::FileBytes(dir_ / "err")};
  }
  test::TempDir dir_;
};

TEST_F(Command, HelpFitsEightyColumnsAndNamesEveryPrinter) {
  const Outcome help = Vep("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(Vep("-h").out, help.out);
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
  for (const char* form : {"FILE", "DEVICE", "lp:QUEUE", "png:DIR", "VEP_PRINTER"}) {
    EXPECT_NE(help.out.find(form), std::string::npos) << form;
  }
}

TEST_F(Command, VersionGivesCopyrightAndLicence) {
  const Outcome version = Vep("-V");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("vep " VEP_VERSION "\nCopyright (C) ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("NO WARRANTY"), std::string::npos);
  EXPECT_EQ(Vep("--version").out, version.out);
}

TEST_F(Command, StockListPrintsTheStocksDisketteLabelsFirst) {
  const Outcome list = Vep("--stock=list");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.rfind("tractor ", 0), 0u) << list.out;
  EXPECT_LT(list.out.find("Avery 5196"), list.out.find("Hama 50465")) << list.out;
  EXPECT_EQ(list.err, "");
}

// Avery 5196's other names are built in; a gLabels database that has them
// too, if installed, gives them no second line.
TEST_F(Command, StockListNamesTheOtherNamesOfAvery5196OnceEach) {
  const Outcome list = Vep("--stock=list");
  EXPECT_EQ(list.status, 0) << list.err;
  for (const std::string name :
       {"Worldlabel WL-225", "SheetLabels SL121", "Meritline 177-009-001"}) {
    const std::size_t at = list.out.find("\n" + name + " ");
    ASSERT_NE(at, std::string::npos) << name << "\n" << list.out;
    EXPECT_EQ(list.out.find("\n" + name + " ", at + 1), std::string::npos) << name;
    const std::size_t other = list.out.find("Address");  // the first stock for no diskettes
    if (other != std::string::npos) {
      EXPECT_LT(at, other) << "with the diskette labels";
    }
  }
}

TEST_F(Command, StockListOfAWordShowsOnlyTheStocksThatHoldIt) {
  const Outcome list = Vep("--stock=list=SL121");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            "SheetLabels SL121      US Letter      9 labels 69.8x69.8mm Diskette labels, as\n"
            "                                                           Avery 5196\n");
  const Outcome none = Vep("--stock=list=no-such-word");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "vep: no stock's name or description holds 'no-such-word'\n");
}

TEST_F(Command, AWordThatIsNoOptionIsRefusedBeforeAnythingRuns) {
  for (const char* args : {"-x", "--colour", "--drive-a", "-h-"}) {
    const Outcome run = Vep(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.err.rfind("vep: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\nTry 'vep --help' for more information.\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "") << args;
  }
  EXPECT_FALSE(std::ifstream(dir_ / "lpt1.prn")) << "nothing is printed";
}

TEST_F(Command, AFailedWriteToStandardOutputIsAnError) {
  std::filesystem::create_directory(dir_ / "disk");
  test::WriteFile(dir_ / "disk/README.TXT", "");
  // A catalogue larger than the output's buffer fails as it is written, not
  // when it is flushed at the end; the reason must not be lost on the way.
  std::filesystem::create_directory(dir_ / "many");
  for (int i = 0; i < 200; ++i) {
    test::WriteFile(dir_ / ("many/F" + std::to_string(i) + ".TXT"), "");
  }
  for (const char* args : {"--help", "--version", "--drive-a=disk --survey=A",
                           "--drive-a=many --survey=A --format=json"}) {
    const Outcome run = Vep(args, "/dev/full");
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_EQ(run.err, "vep: write error: No space left on device\n") << args;
  }
}

TEST_F(Command, HostileDriveNamesAreQuoted) {
  const Outcome run = Vep("--drive-a=\"$(printf 'disk\\033]0;pwned\\a\\033[2J.img')\"");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "vep: drive A: 'disk'$'\\033'']0;pwned'$'\\a\\033''[2J.img': no such file or "
            "directory\n");
}

}  // namespace
}  // namespace vep
