/*
 * Checks the survey that needs no terminal at two levels: some tests call Survey() and
 * SurveyReport() on a HeadlessPc in their own process, the others run the built program through a
 * shell and judge its exit status, stdout and stderr. Each disk is a fixture image or a garbage
 * file in a temporary directory that goes with the test. The catalogue tests compare csv, read
 * back by ParseCsv(), and JSON with one table of expected entries, kEntries. Hashes and the serial
 * number are compared with what outside tools say of the same bytes.
 */
#include "app/survey_only.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  // Stays apart from every real exit status, which lies between 0 and 255; RunVep() gives it when
  // the shell did not exit normally.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in dir with no terminal at all: stdin from /dev/null,
// stdout and stderr into files.
Outcome RunVep(const test::TempDir& dir, const std::string& args) {
  // The cd comes first, so out.txt and err.txt land in dir and relative paths in args are looked
  // up there. VEP_BINARY therefore has to be a path that still holds after the change of
  // directory.
  const std::string command = "cd " + test::Quote(dir.path()) + " && " + test::Quote(VEP_BINARY) +
                              " " + args + " </dev/null >out.txt 2>err.txt";
  // What system() returns is a wait status, not the exit code, so it has to be taken apart before
  // a test can compare it with 0 or 1.
  const int status = std::system(command.c_str());
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::FileBytes(dir / "out.txt"),
                 test::FileBytes(dir / "err.txt")};
}

// Takes 10 clusters of 512 bytes: six for the 3,000 bytes of CHESS.EXE and one each for GAMES and
// the other three files. That is the 5,120 bytes between the total and the free space in kReport,
// so a change to a file here may change the report's numbers too.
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
  // The qualified name is needed: inside a TEST body plain Run finds the member function of
  // testing::Test before the class in this namespace.
  vep::Run run(headless.pc(), "");
  ASSERT_TRUE(headless.Survey(run, 'B'));
  EXPECT_EQ(app::SurveyReport(run), kReport);
}

// The empty directory still takes one cluster, 1,457,664 - 1,457,152 = 512 bytes, and is counted.
// With no file to name, the report ends after its totals.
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
  // An image that holds no files and a drive given no image at all must both make Survey() return
  // false; the path in the message tells which one failed.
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
  // The program ran with dir as its current directory, so a printer file opened under this
  // relative name would have appeared here.
  EXPECT_FALSE(std::filesystem::exists(dir / "lpt1.prn"));
}

// The catalogue's row of such a disk: ADiskTheLabelGetsNothingFromKeepsItsRow.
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
    // Two disks in three formats make six runs. The message on stderr must be the same whatever
    // the format is.
    for (const char* format : {"text", "csv", "json"}) {
      const Outcome blank =
          RunVep(dir, "--drive-a=" + test::Quote(c.disk) + " --survey=A --format=" + format);
      EXPECT_EQ(blank.status, 1);
      // Only text leaves stdout empty; csv and JSON still print a record for such a disk, which
      // ADiskTheLabelGetsNothingFromKeepsItsRow checks.
      if (std::string(format) == "text") {
        EXPECT_EQ(blank.out, "");
      }
      EXPECT_EQ(blank.err, "vep: drive A: " + c.disk + ": " + c.says + "\n");
    }
  }
}

TEST(SurveyOnly, AnUnreadableImageSaysPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  test::TempDir dir;
  const std::string image = test::BuildImage(kDisk, dir.path());
  // The image itself is a good one, so the refused open alone can cause the message, which has to
  // differ from that of a file that is no FAT diskette.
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
  // Names run across three columns in the order of the walk, the root's files before those of
  // GAMES, so CHESS.EXE comes fourth and wraps to a second row. Empty cells keep their separators,
  // but blanks at the end of a line are dropped. Only the end of the output is compared, as the
  // totals have their own tests.
  EXPECT_TRUE(
      plain.out.ends_with("README  .TXT | A       .B   | NOEXT\nCHESS   .EXE |              |\n"))
      << plain.out;
}

// The fields of each line of a csv text whose lines end with LF, quoted
// fields between double quotes with their quotes doubled.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // There is always a last line with a last field, the one being filled, so the loop needs no
  // special case for the first character. For example, a,"b""c" and a line end give one line of
  // two fields, a and b"c.
  std::vector<std::vector<std::string>> lines(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Fetched anew for each character, since adding a field or a line can move the strings and
    // leave an older reference dangling.
    std::string& field = lines.back().back();
    if (quoted) {
      // Within quotes a comma or a line end is plain text; only a quote has a meaning there.
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        // Steps over the second quote of the pair, which would otherwise be taken for the closing
        // one.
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
  // The final LF has opened one more line holding a single empty field. Anything else in it is
  // text after the last line end. The extra line is then dropped, so empty input gives no lines at
  // all, and callers check the number of lines before they index.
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
    // FAT keeps times in local time and in steps of two seconds, so an even second such as 16
    // comes back from the image unchanged.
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

  // Declared first and so destroyed last: the directory and the image in it still exist while
  // unchanged_ is destroyed.
  test::TempDir dir_;
  test::UnchangedImages unchanged_;
  std::string image_;
};

// The expected values are text, as csv gives them; the JSON test turns its numbers and booleans
// into the same text before it compares.
struct Row {
  std::string directory, name, size, date, time, attributes, type, on_label;
};
// Every entry the catalogue must hold, in the order of the walk (each
// directory before what it holds): the hidden file and the directory too,
// which the label leaves out and counts. "*": the moment the fixture was made.
const Row kEntries[] = {
    {"\\", "README.TXT", "7", "1991-07-04", "13:14:16", "A", "file", "true"},
    {"\\", "ZED.DOC", "1", "1991-07-04", "13:14:16", "RA", "file", "true"},
    {"\\", "GAMES", "0", "*", "*", "", "dir", "true"},
    {"\\GAMES", "CHESS.EXE", "3000", "1991-07-04", "13:14:16", "A", "file", "true"},
    {"\\GAMES", "M\u00DCLL.DAT", "2", "1991-07-04", "13:14:16", "A", "file", "true"},
    {"\\GAMES", "SECRET.SYS", "1", "1991-07-04", "13:14:16", "HA", "file", "false"},
};

// The expected header, in order. Tests find most columns by name through At(), but some use
// positions directly: 0 to 5 for the disk's own fields and 7 for the name. A column put in before
// those means changing these tests as well.
const std::vector<std::string> kHeader = {
    "disk",        "volume",      "file_count",   "directory_count",
    "bytes_free",  "total_bytes", "directory",    "name",
    "size",        "date",        "time",         "attributes",
    "type",        "long_name",   "on_label",     "entry_status",
    "date_valid",  "crc32",       "sha1",         "status",
    "serial",      "format",      "cluster_size", "image_size",
    "image_crc32", "image_md5",   "image_sha1"};

// Where a header's column is.
std::size_t At(const std::string& column) {
  // A name that is not in kHeader gives its size, one past the last column, so callers must pass a
  // name from the list.
  return static_cast<std::size_t>(std::find(kHeader.begin(), kHeader.end(), column) -
                                  kHeader.begin());
}

bool Matches(const std::string& want, const std::string& got) { return want == "*" || want == got; }

TEST_F(CatalogueTest, CsvGivesTheDiskItsTotalsAndEveryEntryOnARowOfItsOwn) {
  const Outcome csv = Survey("csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = ParseCsv(csv.out);
  ASSERT_EQ(lines.size(), 1 + std::size(kEntries)) << csv.out;
  EXPECT_EQ(lines[0], kHeader);
  for (std::size_t k = 0; k < std::size(kEntries); ++k) {
    const Row& f = kEntries[k];
    const auto& line = lines[k + 1];
    ASSERT_EQ(line.size(), kHeader.size()) << k;
    // The six leading fields describe the disk and repeat on every row. The free space is compared
    // here with the first row's only, and its value is checked once after the loop. The 5 files
    // include the hidden one.
    EXPECT_EQ(std::vector<std::string>(line.begin(), line.begin() + 6),
              (std::vector<std::string>{image_, "MY DISK", "5", "1", lines[1][4], "1457664"}));
    EXPECT_EQ(line[At("directory")], f.directory);
    EXPECT_EQ(line[At("name")], f.name);
    EXPECT_EQ(line[At("size")], f.size);
    EXPECT_TRUE(Matches(f.date, line[At("date")])) << line[At("date")];
    EXPECT_TRUE(Matches(f.time, line[At("time")])) << line[At("time")];
    EXPECT_EQ(line[At("attributes")], f.attributes);
    EXPECT_EQ(line[At("type")], f.type);
    EXPECT_EQ(line[At("on_label")], f.on_label) << f.name;
    EXPECT_EQ(line[At("status")], "ok");
  }
  // CHESS.EXE takes six clusters, the other four files and GAMES one each: 1,457,664 - 11 * 512 =
  // 1,452,032.
  EXPECT_EQ(lines[1][4], "1452032") << "11 clusters of 512 bytes taken";
}

TEST_F(CatalogueTest, EachRowGivesTheDisksSerialFormatAndTheHashesOfItsImage) {
  const Outcome csv = Survey("csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = ParseCsv(csv.out);
  ASSERT_GE(lines.size(), 2u);
  const std::string image = test::Quote(image_);
  // mtools reads the serial, coreutils hash the file.
  const std::string mdir = test::RunTool("mdir -i " + image + " ::/");
  const auto& row = lines[1];
  // The line end in the searched text makes the serial match to its last character, not just as
  // the beginning of a longer one.
  EXPECT_NE(mdir.find("Volume Serial Number is " + row[At("serial")] + "\n"), std::string::npos)
      << mdir;
  EXPECT_EQ(row[At("format")], "1.44 MB, 80 x 2 x 18");
  EXPECT_EQ(row[At("cluster_size")], "512");
  // The whole file, 80 * 2 * 18 sectors of 512 bytes; total_bytes is 33 sectors less, since the
  // boot sector, the FATs and the root directory hold no file data.
  EXPECT_EQ(row[At("image_size")], "1474560");
  // The tool prints the hash, two blanks, the path as given and a line end, so putting the same
  // parts together compares its entire output.
  EXPECT_EQ(row[At("image_md5")] + "  " + image_ + "\n", test::RunTool("md5sum " + image));
  EXPECT_EQ(row[At("image_sha1")] + "  " + image_ + "\n", test::RunTool("sha1sum " + image));
  // A gzip file ends with the CRC-32 of its data and then the length, four bytes each with the
  // lowest first. tail keeps those eight bytes and od prints the first four as one hexadecimal
  // word, which reads correctly on a little-endian host.
  const std::string crc = test::RunTool("gzip -c " + image + " | tail -c8 | od -An -tx4 -N4");
  EXPECT_NE(crc.find(row[At("image_crc32")]), std::string::npos) << crc;
  for (const auto& line : lines) {
    if (&line == &lines[0]) continue;
    EXPECT_EQ(line[At("crc32")], "") << "only with --checksums";
  }
}

TEST_F(CatalogueTest, ChecksumsGiveEachFilesCrcAndSha1) {
  const Outcome csv =
      RunVep(dir_, "--drive-a=" + test::Quote(image_) + " --survey=A --format=csv --checksums");
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = ParseCsv(csv.out);
  ASSERT_EQ(lines.size(), 1 + std::size(kEntries));
  const auto& chess = lines[4];
  ASSERT_EQ(chess[At("name")], "CHESS.EXE");
  test::WriteFile(dir_ / "chess", std::string(3000, 'c'));
  // The / binds tighter than the +, so the line end is joined to the file's path, just as sha1sum
  // prints it after the name.
  EXPECT_EQ(chess[At("sha1")] + "  " + dir_ / "chess\n",
            test::RunTool("sha1sum " + test::Quote(dir_ / "chess")));
  const std::string crc =
      test::RunTool("gzip -c " + test::Quote(dir_ / "chess") + " | tail -c8 | od -An -tx4 -N4");
  EXPECT_NE(crc.find(chess[At("crc32")]), std::string::npos) << crc;
  EXPECT_EQ(lines[3][At("type")], "dir");
  EXPECT_EQ(lines[3][At("sha1")], "") << "a directory has no bytes to hash";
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
  EXPECT_EQ(disk["status"].asString(), "ok");
  EXPECT_EQ(disk["volume"].asString(), "MY DISK");
  EXPECT_EQ(disk["file_count"].asInt(), 5);
  EXPECT_EQ(disk["directory_count"].asInt(), 1);
  EXPECT_EQ(disk["total_bytes"].asUInt64(), 1457664u);
  EXPECT_EQ(disk["format"].asString(), "1.44 MB, 80 x 2 x 18");
  ASSERT_EQ(disk["files"].size(), std::size(kEntries));
  for (Json::ArrayIndex k = 0; k < disk["files"].size(); ++k) {
    const Json::Value& file = disk["files"][k];
    const Row& f = kEntries[k];
    EXPECT_EQ(file["directory"].asString(), f.directory);
    EXPECT_EQ(file["name"].asString(), f.name);
    EXPECT_EQ(std::to_string(file["size"].asUInt()), f.size);
    EXPECT_TRUE(Matches(f.date, file["date"].asString()));
    EXPECT_TRUE(Matches(f.time, file["time"].asString()));
    EXPECT_EQ(file["attributes"].asString(), f.attributes);
    EXPECT_EQ(file["type"].asString(), f.type);
    EXPECT_EQ(file["on_label"].asBool() ? "true" : "false", f.on_label);
  }
}

// A disk that gives the label nothing still has its one row, its status
// saying why as the batch's line does.
TEST(SurveyOnly, ADiskTheLabelGetsNothingFromKeepsItsRow) {
  test::TempDir dir;
  const std::string blank = test::BuildImage(FixtureImage(), dir.path());
  test::WriteFile(dir / "garbage.img", std::string(20000, 'Z'));
  const std::string denied = test::BuildImage(kDisk, dir.path(), "denied.img");
  std::filesystem::permissions(denied, std::filesystem::perms::none);
  struct Case {
    std::string disk;
    std::string status;
  };
  std::vector<Case> cases = {{blank, "blank"}, {dir / "garbage.img", "not a FAT diskette"}};
  // Root can open the file whatever its permissions are, so this case would not fail as expected
  // there.
  if (::geteuid() != 0) cases.push_back({denied, "cannot open: permission denied"});
  for (const auto& c : cases) {
    const std::string drive = "--drive-a=" + test::Quote(c.disk) + " --survey=A";
    const Outcome csv = RunVep(dir, drive + " --format=csv");
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.err, "");
    const auto lines = ParseCsv(csv.out);
    // The header and a single row, which carries the disk and the reason in its status but no
    // entry name. The exit status is 1 all the same.
    ASSERT_EQ(lines.size(), 2u) << c.disk << "\n" << csv.out;
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1][At("disk")], c.disk);
    EXPECT_EQ(lines[1][At("status")], c.status);
    EXPECT_EQ(lines[1][At("name")], "");
    const Outcome json = RunVep(dir, drive + " --format=json");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, csv.err);
    Json::Value disk;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(json.out);
    ASSERT_TRUE(Json::parseFromStream(reader, in, &disk, &errors)) << errors << json.out;
    EXPECT_EQ(disk["disk"].asString(), c.disk);
    EXPECT_EQ(disk["status"].asString(), c.status);
    EXPECT_EQ(disk["files"].size(), 0u);
  }
  std::filesystem::permissions(denied, std::filesystem::perms::owner_all);
}

TEST_F(CatalogueTest, TheEntriesComeInTheOrderOfTheWalkWhateverTheLabelsOrder) {
  // The second tail gives the label other settings, yet the catalogue must list the entries in the
  // same order both times. The header line is read too, so the expected list starts with its own
  // word, name.
  for (const char* tail : {"", " /F0AX"}) {
    const Outcome csv =
        RunVep(dir_, "--drive-a=" + test::Quote(image_) + " --survey=A --format=csv" + tail);
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::vector<std::string> names;
    for (const auto& line : ParseCsv(csv.out)) names.push_back(line.at(7));
    EXPECT_EQ(names, (std::vector<std::string>{"name", "README.TXT", "ZED.DOC", "GAMES",
                                               "CHESS.EXE", "M\u00DCLL.DAT", "SECRET.SYS"}))
        << tail;
  }
}

// A disk whose path is no UTF-8 and would work the terminal, and whose label
// and names a spreadsheet would run as formulas: csv cells that are text, and
// JSON that reads back, the path's bytes in it exactly.
TEST(HostileCatalogue, GivesUtf8TextAndNoFormula) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  // A relative name, which works because the image is built in the directory the program runs in.
  // It also puts the equals sign first in the disk's cell, where an absolute path would begin with
  // a slash.
  const std::string path = "=bad\xFF\x1B[2J.img";
  unchanged.Watch(test::BuildImage(
      FixtureImage({File("-2.TXT"), File("@SUM(A1)"), File("README.TXT")}).Label("-SPRING"),
      dir.path(), path));
  auto survey = [&](const std::string& format) {
    const Outcome run =
        RunVep(dir, "--drive-a=" + test::Quote(path) + " --survey=A --format=" + format);
    EXPECT_EQ(run.status, 0) << run.err;
    test::WriteFile(dir / "catalogue", run.out);
    // Converting from UTF-8 to UTF-8 changes nothing, but iconv fails on the first invalid
    // sequence, and RunTool() then throws.
    EXPECT_NO_THROW(test::RunTool("iconv -f UTF-8 -t UTF-8 " + test::Quote(dir / "catalogue")))
        << format << " is not UTF-8:\n"
        << run.out;
    return run.out;
  };
  const auto lines = ParseCsv(survey("csv"));
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::string> names;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    // In csv both the byte FF and the escape character become U+FFFD, and an apostrophe before the
    // equals sign makes the cell text.
    EXPECT_EQ(lines[k][0], "'=bad\uFFFD\uFFFD[2J.img");
    EXPECT_EQ(lines[k][1], "'-SPRING");
    names.push_back(lines[k][7]);
  }
  // The apostrophe goes only before names that start like a formula; README.TXT stays as it is.
  EXPECT_EQ(names, (std::vector<std::string>{"'-2.TXT", "'@SUM(A1)", "README.TXT"}));

  Json::Value json;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::istringstream in(survey("json"));
  ASSERT_TRUE(Json::parseFromStream(reader, in, &json, &errors)) << errors;
  // JSON needs no apostrophe and can carry the escape character, so only the byte FF is replaced
  // here.
  EXPECT_EQ(json["disk"].asString(), "=bad\uFFFD\x1B[2J.img");
  // Each byte of the path becomes the character of the same number, so a reader can get the exact
  // path back, which the replaced byte in disk no longer allows.
  EXPECT_EQ(json["path_bytes"].asString(), "=bad\u00FF\x1B[2J.img") << "U+00FF for the byte FF";
  EXPECT_EQ(json["volume"].asString(), "-SPRING");
  ASSERT_EQ(json["files"].size(), 3u);
  EXPECT_EQ(json["files"][0]["name"].asString(), "-2.TXT");
  EXPECT_EQ(json["files"][1]["name"].asString(), "@SUM(A1)");
}

}  // namespace
}  // namespace vep
