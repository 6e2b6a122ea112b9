#include "app/survey_only.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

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

// Nobody types at the survey's PC: a wait for a key fails at once instead of
// hanging the program.
TEST(HeadlessPc, AWaitForAKeyIsAFaultOfTheProgram) {
  app::HeadlessPc headless("", "");
  EXPECT_THROW(headless.pc().WaitKey(), std::logic_error);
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
  test::WriteFile(dir / "garbage.img", std::string(20000, 'Z'));
  const struct {
    std::string disk;
    std::string says;
  } cases[] = {{image, "holds no files"},
               {dir / "garbage.img", "cannot be read (not a FAT diskette)"}};
  for (const auto& c : cases) {
    for (const char* format : {"text", "csv", "json"}) {
      const Outcome blank =
          RunVep(dir, "--drive-a=" + test::Quote(c.disk) + " --survey=A --format=" + format);
      EXPECT_EQ(blank.status, 1);
      EXPECT_EQ(blank.out, "");
      EXPECT_EQ(blank.err, "vep: drive A: " + c.disk + ": " + c.says + "\n");
    }
  }
}

TEST(SurveyOnly, AnUnreadableImageSaysPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  test::TempDir dir;
  const std::string image = test::BuildImage(kDisk, dir.path());
  std::filesystem::permissions(image, std::filesystem::perms::none);
  const Outcome denied = RunVep(dir, "--drive-a=" + test::Quote(image) + " --survey=A");
  std::filesystem::permissions(image, std::filesystem::perms::owner_all);
  EXPECT_EQ(denied.status, 1);
  EXPECT_EQ(denied.err,
            "vep: drive A: " + image + ": cannot be read (cannot open: permission denied)\n");
}

TEST(SurveyOnly, TheCommandTailSetsTheOrderAndTheSeparators) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(test::BuildImage(kDisk, dir.path()));
  // Unsorted and unstacked: the walk's order across the rows, "|" between.
  const Outcome plain = RunVep(dir, "--drive-a=" + test::Quote(image) + " --survey=A /R0AU");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(
      plain.out.ends_with("README  .TXT | A       .B   | NOEXT\nCHESS   .EXE |              |\n"))
      << plain.out;
}

// The fields of each line of a csv text whose lines end with LF, quoted
// fields between double quotes with their quotes doubled.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> lines(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& field = lines.back().back();
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      lines.back().emplace_back();
    } else if (c == '\n') {
      lines.emplace_back(1);
    } else {
      field += c;
    }
  }
  EXPECT_FALSE(quoted) << "a quote left open";
  EXPECT_EQ(lines.back(), std::vector<std::string>(1)) << "the last line has no line end";
  lines.pop_back();
  return lines;
}

// A disk of an awkward name: a comma and a quote in it; a file name in code
// page 437's upper half (0x9A, U with diaeresis); a read-only file and a
// hidden one; dated files.
class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() {
    const std::time_t noon = test::LocalTime(1991, 7, 4, 13, 14, 16);
    image_ = unchanged_.Watch(test::BuildImage(
        FixtureImage({File("README.TXT", "read me", "", noon), File("ZED.DOC", "z", "+r", noon),
                      Dir("GAMES"), File("GAMES/CHESS.EXE", std::string(3000, 'c'), "", noon),
                      File("GAMES/M\xC3\x9CLL.DAT", "ml", "", noon),
                      File("GAMES/SECRET.SYS", "s", "+h", noon)})
            .Label("MY DISK"),
        dir_.path(), "disk \"one\", copy.img"));
  }
  Outcome Survey(const std::string& format) {
    return RunVep(dir_, "--drive-a=" + test::Quote(image_) + " --survey=A --format=" + format);
  }

  test::TempDir dir_;
  test::UnchangedImages unchanged_;
  std::string image_;
};

struct Row {
  std::string directory, name, size, date, time, attributes;
};
// The files the catalogue must hold, sorted as the file list sorts them.
const Row kFiles[] = {
    {"\\GAMES", "CHESS.EXE", "3000", "1991-07-04", "13:14:16", "A"},
    {"\\GAMES", "M\u00DCLL.DAT", "2", "1991-07-04", "13:14:16", "A"},
    {"\\", "README.TXT", "7", "1991-07-04", "13:14:16", "A"},
    {"\\", "ZED.DOC", "1", "1991-07-04", "13:14:16", "RA"},
};

TEST_F(CatalogueTest, CsvGivesTheDiskItsTotalsAndEveryFileOnARowOfItsOwn) {
  const Outcome csv = Survey("csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = ParseCsv(csv.out);
  ASSERT_EQ(lines.size(), 1 + std::size(kFiles)) << csv.out;
  EXPECT_EQ(lines[0], (std::vector<std::string>{"disk", "volume", "file_count", "directory_count",
                                                "bytes_free", "total_bytes", "directory", "name",
                                                "size", "date", "time", "attributes"}));
  for (std::size_t k = 0; k < std::size(kFiles); ++k) {
    const Row& f = kFiles[k];
    EXPECT_EQ(lines[k + 1], (std::vector<std::string>{image_, "MY DISK", "4", "1", lines[1][4],
                                                      "1457664", f.directory, f.name, f.size,
                                                      f.date, f.time, f.attributes}));
  }
  EXPECT_EQ(lines[1][4], "1452032") << "11 clusters of 512 bytes taken";
}

TEST_F(CatalogueTest, JsonGivesOneObjectForTheDisk) {
  const Outcome json = Survey("json");
  ASSERT_EQ(json.status, 0) << json.err;
  Json::Value disk;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::istringstream in(json.out);
  ASSERT_TRUE(Json::parseFromStream(reader, in, &disk, &errors)) << errors << json.out;
  EXPECT_EQ(disk["disk"].asString(), image_);
  EXPECT_FALSE(disk.isMember("path_bytes")) << "the path is UTF-8";
  EXPECT_EQ(disk["volume"].asString(), "MY DISK");
  EXPECT_EQ(disk["file_count"].asInt(), 4);
  EXPECT_EQ(disk["directory_count"].asInt(), 1);
  EXPECT_EQ(disk["total_bytes"].asUInt64(), 1457664u);
  ASSERT_EQ(disk["files"].size(), std::size(kFiles));
  for (Json::ArrayIndex k = 0; k < disk["files"].size(); ++k) {
    const Json::Value& file = disk["files"][k];
    const Row& f = kFiles[k];
    EXPECT_EQ(file["directory"].asString(), f.directory);
    EXPECT_EQ(file["name"].asString(), f.name);
    EXPECT_EQ(std::to_string(file["size"].asUInt()), f.size);
    EXPECT_EQ(file["date"].asString(), f.date);
    EXPECT_EQ(file["time"].asString(), f.time);
    EXPECT_EQ(file["attributes"].asString(), f.attributes);
  }
}

TEST_F(CatalogueTest, UnsortedTheFilesComeInTheOrderOfTheWalk) {
  const Outcome csv =
      RunVep(dir_, "--drive-a=" + test::Quote(image_) + " --survey=A --format=csv /F0AX");
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::vector<std::string> names;
  for (const auto& line : ParseCsv(csv.out)) names.push_back(line.at(7));
  EXPECT_EQ(names, (std::vector<std::string>{"name", "README.TXT", "ZED.DOC", "CHESS.EXE",
                                             "M\u00DCLL.DAT"}));
}

// A disk whose path is no UTF-8 and would work the terminal, and whose label
// and names a spreadsheet would run as formulas: csv cells that are text, and
// JSON that reads back, the path's bytes in it exactly.
TEST(HostileCatalogue, GivesUtf8TextAndNoFormula) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string path = "=bad\xFF\x1B[2J.img";
  unchanged.Watch(test::BuildImage(
      FixtureImage({File("-2.TXT"), File("@SUM(A1)"), File("README.TXT")}).Label("-SPRING"),
      dir.path(), path));
  auto survey = [&](const std::string& format) {
    const Outcome run =
        RunVep(dir, "--drive-a=" + test::Quote(path) + " --survey=A --format=" + format);
    EXPECT_EQ(run.status, 0) << run.err;
    test::WriteFile(dir / "catalogue", run.out);
    EXPECT_NO_THROW(test::RunTool("iconv -f UTF-8 -t UTF-8 " + test::Quote(dir / "catalogue")))
        << format << " is not UTF-8:\n"
        << run.out;
    return run.out;
  };
  const auto lines = ParseCsv(survey("csv"));
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::string> names;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k][0], "'=bad\uFFFD\uFFFD[2J.img");
    EXPECT_EQ(lines[k][1], "'-SPRING");
    names.push_back(lines[k][7]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"'-2.TXT", "'@SUM(A1)", "README.TXT"}));

  Json::Value json;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::istringstream in(survey("json"));
  ASSERT_TRUE(Json::parseFromStream(reader, in, &json, &errors)) << errors;
  EXPECT_EQ(json["disk"].asString(), "=bad\uFFFD\x1B[2J.img");
  EXPECT_EQ(json["path_bytes"].asString(), "=bad\u00FF\x1B[2J.img") << "U+00FF for the byte FF";
  EXPECT_EQ(json["volume"].asString(), "-SPRING");
  ASSERT_EQ(json["files"].size(), 3u);
  EXPECT_EQ(json["files"][0]["name"].asString(), "-2.TXT");
  EXPECT_EQ(json["files"][1]["name"].asString(), "@SUM(A1)");
}

}  // namespace
}  // namespace vep
