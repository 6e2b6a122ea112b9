#include "app/survey_only.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::Dir;
using test::File;
using test::FixtureImage;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in dir with no terminal at all: stdin from /dev/null,
// stdout and stderr into files.
Outcome RunVep(const test::TempDir& dir, const std::string& args) {
  const std::string command = "cd " + test::Quote(dir.path()) + " && " + test::Quote(VEP_BINARY) +
                              " " + args + " </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::FileBytes(dir / "out.txt"),
                 test::FileBytes(dir / "err.txt")};
}

const FixtureImage kDisk =
    FixtureImage({File("README.TXT", "read me"), File("A.B"), Dir("GAMES"),
                  File("GAMES/CHESS.EXE", std::string(3000, 'c')), File("NOEXT")})
        .Label("SPRING1989");

// Stacked, so the sorted list runs down the columns of two rows.
const char kReport[] =
    "Volume SPRING1989\n"
    "    4 File(s) Found\n"
    "  1 Directories Found\n"
    "  1,452,544 Disk Bytes Free\n"
    "  1,457,664 Total Disk Space\n"
    "A       .B   \u2502 NOEXT        \u2502\n"
    "CHESS   .EXE \u2502 README  .TXT \u2502\n";

TEST(SurveyReport, VolumeTotalsAndTheRowsThatHoldNamesInUtf8) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(test::BuildImage(kDisk, dir.path()));
  app::HeadlessPc headless("", image);
  vep::Run run(headless.pc(), "");
  ASSERT_TRUE(headless.Survey(run, 'B'));
  EXPECT_EQ(app::SurveyReport(run), kReport);
}

TEST(SurveyReport, ADiskWithoutALabelSaysSo) {
  test::TempDir dir;
  const std::string image = test::BuildImage(FixtureImage({Dir("EMPTY")}), dir.path());
  app::HeadlessPc headless(image, "");
  vep::Run run(headless.pc(), "");
  ASSERT_TRUE(headless.Survey(run, 'A'));
  EXPECT_EQ(app::SurveyReport(run),
            "no volume label\n"
            "    0 File(s) Found\n"
            "  1 Directories Found\n"
            "  1,457,152 Disk Bytes Free\n"
            "  1,457,664 Total Disk Space\n");
}

TEST(HeadlessPc, ABlankDriveEndsTheSurveyInsteadOfWaitingForAKey) {
  test::TempDir dir;
  const std::string image = test::BuildImage(FixtureImage(), dir.path());
  for (const std::string& a : {image, std::string()}) {
    app::HeadlessPc headless(a, "");
    vep::Run run(headless.pc(), "");
    EXPECT_FALSE(headless.Survey(run, 'A')) << a;
  }
}

TEST(SurveyOnly, TheProgramPrintsTheSurveyWithoutATerminalOrAPrinter) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(test::BuildImage(kDisk, dir.path()));
  const Outcome ok = RunVep(dir, "--drive-b=" + test::Quote(image) + " --survey=B");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(ok.out, kReport);
  EXPECT_FALSE(std::filesystem::exists(dir / "lpt1.prn"));
}

TEST(SurveyOnly, ABlankDiskIsReportedWithStatusOne) {
  test::TempDir dir;
  const std::string image = test::BuildImage(FixtureImage(), dir.path());
  const Outcome blank = RunVep(dir, "--drive-a=" + test::Quote(image) + " --survey=A");
  EXPECT_EQ(blank.status, 1);
  EXPECT_EQ(blank.out, "");
  EXPECT_EQ(blank.err, "vep: drive A: is empty or cannot be read\n");
}

}  // namespace
}  // namespace vep
