/*
 * Checks the DOS layer itself: searches with attribute masks, patterns, current directories,
 * space, labels, reading files and changing diskettes. Drive A holds a fixture image, B is empty
 * unless a test fills it, and C is a folder of the host. In most tests one Dos object goes through
 * a series of calls that share its current drive and directories. The later tests follow when the
 * medium is looked at again: on selecting a drive or inserting a diskette, but not on selecting a
 * held one.
 */
#include "pc/dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::Dir;
using test::File;

class DosTest : public ::testing::Test {
 protected:
  DosTest() {
    image_ = unchanged_.Watch(test::BuildImage(
        test::FixtureImage({File("README.TXT", "read me"), File("NOEXT", "n"),
                            File("HIDDEN.SYS", "h", "+h"), File("SYSTEM.SYS", "s", "+s"),
                            Dir("GAMES"), File("GAMES/CHESS.EXE", "chess"), Dir("GAMES/OLD"),
                            Dir("ARCH", "+a"), File("Long File Name.txt", "long")})
            .Label("WORK DISK"),
        dir_.path()));
    std::filesystem::create_directory(dir_ / "home");
    test::WriteFile(dir_ / "home/mylogo.txt", "logo");
  }

  // Every name a search finds, in order.
  std::vector<std::string> Found(pc::Dos& dos, const std::string& pattern, std::uint8_t mask) {
    std::vector<std::string> names;
    const auto matches = dos.FindAll(pattern, mask);
    // A failed search and one without a match both give an empty list here. Where the difference
    // matters, a test asks FindAll directly.
    if (!matches) return names;
    for (const pc::DirEntry& entry : *matches->entries) {
      // The search result carries entries and a test; an entry counts as found only if Takes
      // accepts it.
      if (matches->Takes(entry)) names.emplace_back(pc::FoundName(entry).View());
    }
    return names;
  }

  // An empty path leaves B without a diskette.
  pc::Dos MakeDos(const std::string& b = "") { return pc::Dos(clock_, {image_, b, dir_ / "home"}); }

  test::TempDir dir_;
  test::UnchangedImages unchanged_;
  std::string image_;
  pc::VirtualClock clock_{pc::Date{2003, 1, 1}};
};

TEST_F(DosTest, AttributeMasksChooseWhatASearchReturns) {
  pc::Dos dos = MakeDos();
  // Mask 0 gives ordinary files only. Bit 0x10 adds directories, and 0x02 and 0x04 add hidden and
  // system entries, always beside the ordinary files. The archive bit on ARCH has no effect on the
  // choice.
  EXPECT_EQ(Found(dos, "A:*.*", 0x00),
            (std::vector<std::string>{"README.TXT", "NOEXT", "LONGFI~1.TXT"}));
  EXPECT_EQ(Found(dos, "A:*.*", 0x10),
            (std::vector<std::string>{"README.TXT", "NOEXT", "GAMES", "ARCH", "LONGFI~1.TXT"}));
  EXPECT_EQ(Found(dos, "A:*.*", 0x16),
            (std::vector<std::string>{"README.TXT", "NOEXT", "HIDDEN.SYS", "SYSTEM.SYS", "GAMES",
                                      "ARCH", "LONGFI~1.TXT"}));
  // Mask 0x08 gives the label alone. Its 11 bytes are shown like a file name, with a dot after the
  // eighth, which turns "WORK DISK" into "WORK DIS.K".
  EXPECT_EQ(Found(dos, "A:*.*", 0x08), (std::vector<std::string>{"WORK DIS.K"}));
  EXPECT_EQ(Found(dos, "A:\\GAMES\\*.*", 0x10),
            (std::vector<std::string>{".", "..", "CHESS.EXE", "OLD"}));
}

TEST_F(DosTest, PatternsMatchAsDosMatchesThem) {
  pc::Dos dos = MakeDos();
  dos.SelectDrive(pc::Dos::kDriveA);
  // Without a dot the pattern asks for an empty extension, so of the ordinary files only NOEXT
  // matches.
  EXPECT_EQ(Found(dos, "*", 0), (std::vector<std::string>{"NOEXT"}));
  EXPECT_EQ(Found(dos, "*.TXT", 0), (std::vector<std::string>{"README.TXT", "LONGFI~1.TXT"}));
  EXPECT_EQ(Found(dos, "readme.txt", 0), (std::vector<std::string>{"README.TXT"}));
  EXPECT_EQ(Found(dos, "?EADME.*", 0), (std::vector<std::string>{"README.TXT"}));
  // A slash serves as a backslash, and case does not count. The host's mylogo.txt on C is likewise
  // found in capitals.
  EXPECT_EQ(Found(dos, "/games/c*.*", 0), (std::vector<std::string>{"CHESS.EXE"}));
  EXPECT_EQ(Found(dos, "C:*.*", 0), (std::vector<std::string>{"MYLOGO.TXT"}));
  EXPECT_TRUE(Found(dos, "\\NOWHERE\\*.*", 0x10).empty());
  // Wildcards may stand in the last part of a path only.
  EXPECT_TRUE(Found(dos, "\\G*\\*.*", 0x10).empty());
  EXPECT_TRUE(Found(dos, "Q:*.*", 0x10).empty());
  EXPECT_TRUE(Found(dos, "A.B.C", 0x10).empty());
}

// A bad path or drive fails the search; a directory without a match does not.
TEST_F(DosTest, OnlyABadPathFailsASearch) {
  pc::Dos dos = MakeDos();
  dos.SelectDrive(pc::Dos::kDriveA);
  EXPECT_TRUE(dos.FindAll("NOTHERE.*", 0x00).has_value());
  EXPECT_TRUE(Found(dos, "NOTHERE.*", 0x00).empty());
  for (const char* bad : {"\\NOWHERE\\*.*", "\\G*\\*.*", "Q:*.*", "A.B.C"}) {
    EXPECT_FALSE(dos.FindAll(bad, 0x10).has_value()) << bad;
  }
}

// The name a search reports, also for stored names no tool writes: a NUL
// ends it there.
TEST(FoundName, IsTheNameTheSearchResultHolds) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view stored;
    std::string_view found;
  };
  // Stored names are eight bytes and three, padded with spaces. Padding is dropped but inner
  // spaces stay. The dot appears when the extension is not blank, so "NAME", followed by an
  // extension that starts with NUL, gives "NAME." and ends there. The sv suffix keeps the NULs in
  // the literals.
  const Case cases[] = {
      {"README  TXT"sv, "README.TXT"},   {"NOEXT      "sv, "NOEXT"},   {"        TXT"sv, ".TXT"},
      {"AB\0D    TXT"sv, "AB"},          {"\0          "sv, ""},       {"..         "sv, ".."},
      {"ABCDEFGHIJK"sv, "ABCDEFGH.IJK"}, {"A B     C D"sv, "A B.C D"}, {"NAME    \0XT"sv, "NAME."}};
  for (const Case& c : cases) {
    pc::DirEntry entry;
    std::copy(c.stored.begin(), c.stored.end(), entry.name.begin());
    EXPECT_EQ(pc::FoundName(entry).View(), c.found) << c.stored;
  }
}

TEST_F(DosTest, EachDriveKeepsItsCurrentDirectory) {
  pc::Dos dos = MakeDos();
  EXPECT_EQ(dos.CurrentDrive(), pc::Dos::kDriveC);
  // Here 0 means the current drive, 1 is A, 2 is B and 3 is C.
  EXPECT_EQ(dos.CurrentDirectory(0), "");
  EXPECT_TRUE(dos.ChangeDirectory("A:\\GAMES\\OLD"));
  EXPECT_EQ(dos.CurrentDrive(), pc::Dos::kDriveC);
  EXPECT_EQ(dos.CurrentDirectory(1), "GAMES\\OLD");
  dos.SelectDrive(pc::Dos::kDriveA);
  EXPECT_EQ(dos.CurrentDirectory(0), "GAMES\\OLD");
  EXPECT_TRUE(dos.ChangeDirectory(".."));
  EXPECT_EQ(dos.CurrentDirectory(0), "GAMES");
  EXPECT_TRUE(dos.ChangeDirectory("old"));
  EXPECT_EQ(dos.CurrentDirectory(0), "GAMES\\OLD");
  EXPECT_TRUE(dos.ChangeDirectory("\\"));
  EXPECT_EQ(dos.CurrentDirectory(0), "");
  // The root has no parent, a file is no directory and a wildcard is not expanded. A failed change
  // leaves the current directory as it was.
  for (const char* bad : {"..", "\\NOWHERE", "README.TXT", "\\G*", "\\GAMES\\CHESS.EXE", "Q:\\"}) {
    EXPECT_FALSE(dos.ChangeDirectory(bad)) << bad;
  }
  EXPECT_EQ(dos.CurrentDirectory(0), "");
  EXPECT_EQ(dos.CurrentDirectory(3), "");
  EXPECT_FALSE(dos.CurrentDirectory(4));
  // There is no such drive; the call is ignored and A stays current.
  dos.SelectDrive(7);
  EXPECT_EQ(dos.CurrentDrive(), pc::Dos::kDriveA);
}

TEST_F(DosTest, APathLongerThanDosAllowsCanBeCurrent) {
  test::TempDir deep;
  std::string path = deep.path();
  std::string dos_path;
  for (int i = 0; i < 8; ++i) {
    // Eight names of eight letters, each with its backslash, make 72 characters, more than the 64
    // that DOS allows for a current directory.
    path += "/DIRNAME" + std::to_string(i);
    dos_path += "\\DIRNAME" + std::to_string(i);
    std::filesystem::create_directory(path);
  }
  // A folder can stand in for the diskette in A too.
  pc::Dos dos(clock_, {deep.path(), "", ""});
  EXPECT_TRUE(dos.ChangeDirectory("A:" + dos_path));
  EXPECT_EQ(dos.CurrentDirectory(1), dos_path.substr(1));
  EXPECT_GT(dos_path.size(), 64u);
}

TEST_F(DosTest, DiskSpaceLabelAndFilesOfADrive) {
  pc::Dos dos = MakeDos();
  const pc::VolumeSpace space = dos.GetDiskFreeSpace(1);
  EXPECT_EQ(space.sectors_per_cluster, 1);
  EXPECT_EQ(space.bytes_per_sector, 512);
  EXPECT_EQ(space.total_clusters, 2847);
  // The bounds are loose so that the fixture can gain a few small files; its nine files and
  // directories take one cluster each.
  EXPECT_LT(space.free_clusters, 2847);
  EXPECT_GT(space.free_clusters, 2800);
  const auto label = dos.VolumeLabel(1);
  ASSERT_TRUE(label);
  EXPECT_EQ(std::string(label->begin(), label->end()), "WORK DISK  ");
  // A folder without a label of its own is labelled with its name.
  const auto own = dos.VolumeLabel(3);
  ASSERT_TRUE(own);
  EXPECT_EQ(std::string(own->begin(), own->end()), "HOME       ");
  EXPECT_EQ(dos.ReadFile("MyLogo.Txt"), "logo");
  // The second argument limits the number of bytes read.
  EXPECT_EQ(dos.ReadFile("A:\\GAMES\\CHESS.EXE", 3), "che");
  // Reading by name also reaches a hidden file. Directories, the root and wildcards are refused
  // below.
  EXPECT_EQ(dos.ReadFile("A:HIDDEN.SYS"), "h");
  EXPECT_FALSE(dos.ReadFile("A:\\GAMES"));
  EXPECT_FALSE(dos.ReadFile("A:*.TXT"));
  EXPECT_FALSE(dos.ReadFile("A:\\"));
  EXPECT_EQ(dos.GetDate().year, 2003);
}

TEST_F(DosTest, AnEmptyDriveFailsEveryCallQuietly) {
  test::WriteFile(dir_ / "blank.img", std::string(1474560, '\0'));
  // No path, an image of the right size without a file system and a file that does not exist must
  // look the same to a caller.
  for (const std::string& b : {std::string(), dir_ / "blank.img", dir_ / "missing.img"}) {
    pc::Dos dos = MakeDos(b);
    EXPECT_FALSE(dos.FindAll("B:*.*", 0x10));
    EXPECT_FALSE(dos.ChangeDirectory("B:\\"));
    EXPECT_FALSE(dos.CurrentDirectory(2));
    EXPECT_EQ(dos.GetDiskFreeSpace(2).sectors_per_cluster, 0xFFFF);
    EXPECT_FALSE(dos.VolumeLabel(2));
    EXPECT_FALSE(dos.ReadFile("B:X.TXT"));
    // Selecting the empty drive still succeeds, and the calls that mean the current drive then
    // fail as well.
    dos.SelectDrive(pc::Dos::kDriveB);
    EXPECT_EQ(dos.CurrentDrive(), pc::Dos::kDriveB);
    EXPECT_FALSE(dos.FindAll("*.*", 0x10));
    EXPECT_FALSE(dos.CurrentDirectory(0));
  }
}

TEST_F(DosTest, SelectingADriveLooksAtTheDisketteAfresh) {
  const std::string second = unchanged_.Watch(
      test::BuildImage(test::FixtureImage({Dir("GAMES"), File("OTHER.TXT")}).Label("SECOND"),
                       dir_.path(), "second.img"));
  pc::Dos dos = MakeDos();
  dos.SelectDrive(pc::Dos::kDriveA);
  ASSERT_TRUE(dos.ChangeDirectory("\\GAMES\\OLD"));
  // The user puts another diskette in: a new image takes the old one's name.
  std::filesystem::copy_file(second, dir_ / "swap.img");
  // Renaming puts a new file under the old name in one step instead of writing into the image in
  // use.
  std::filesystem::rename(dir_ / "swap.img", image_);
  unchanged_.Watch(image_);
  // Three ordinary files, those of the first image: until a drive is selected again, the old
  // contents are served.
  EXPECT_EQ(Found(dos, "\\*.*", 0).size(), 3u);
  dos.SelectDrive(pc::Dos::kDriveC);
  dos.SelectDrive(pc::Dos::kDriveA);
  EXPECT_EQ(Found(dos, "\\*.*", 0), (std::vector<std::string>{"OTHER.TXT"}));
  const auto label = dos.VolumeLabel(0);
  ASSERT_TRUE(label);
  EXPECT_EQ(std::string(label->begin(), label->end()), "SECOND     ");
  // The directory it was in is not on this diskette.
  EXPECT_EQ(dos.CurrentDirectory(0), "");
}

TEST_F(DosTest, AnInsertedDisketteTakesThePlaceOfTheOldOne) {
  const std::string second = unchanged_.Watch(test::BuildImage(
      test::FixtureImage({File("OTHER.TXT")}).Label("SECOND"), dir_.path(), "second.img"));
  test::WriteFile(dir_ / "garbage.img", std::string(4096, 'x'));
  pc::Dos dos = MakeDos();
  ASSERT_TRUE(dos.ChangeDirectory("A:\\GAMES"));
  // Inserting takes effect at once, with no need to select the drive. GAMES is not on the new
  // diskette, so the drive is back in its root.
  dos.InsertDiskette(pc::Dos::kDriveA, second);
  EXPECT_EQ(Found(dos, "A:\\*.*", 0), (std::vector<std::string>{"OTHER.TXT"}));
  EXPECT_EQ(dos.CurrentDirectory(1), "");
  dos.SelectDrive(pc::Dos::kDriveA);
  EXPECT_EQ(Found(dos, "*.*", 0), (std::vector<std::string>{"OTHER.TXT"}));
  // An image that cannot be read leaves the drive empty; the diskette before it does not stay.
  dos.InsertDiskette(pc::Dos::kDriveA, dir_ / "garbage.img");
  EXPECT_FALSE(dos.VolumeLabel(0));
  EXPECT_TRUE(Found(dos, "*.*", 0x10).empty());
  dos.InsertDiskette(pc::Dos::kDriveA, image_);
  // The relative path is found from the root, so the earlier stay in GAMES did not come back with
  // the diskette.
  EXPECT_EQ(Found(dos, "GAMES\\*.*", 0), (std::vector<std::string>{"CHESS.EXE"}));
}

TEST_F(DosTest, AHeldFolderIsNotLookedAtAgainButAnInsertedDiskIs) {
  pc::Dos dos = MakeDos();
  dos.HoldMedium(pc::Dos::kDriveC);
  EXPECT_EQ(Found(dos, "C:\\*.*", 0), (std::vector<std::string>{"MYLOGO.TXT"}));
  test::WriteFile(dir_ / "home/new.txt", "");
  // Leaving C and coming back would normally look at the folder afresh and find new.txt; the hold
  // prevents it.
  dos.SelectDrive(pc::Dos::kDriveA);
  dos.SelectDrive(pc::Dos::kDriveC);
  EXPECT_EQ(Found(dos, "*.*", 0), (std::vector<std::string>{"MYLOGO.TXT"}));

  const std::string second = unchanged_.Watch(test::BuildImage(
      test::FixtureImage({File("OTHER.TXT")}).Label("SECOND"), dir_.path(), "second.img"));
  // The hold covers only looking again at the same medium, so an inserted diskette still replaces
  // the one in A.
  dos.HoldMedium(pc::Dos::kDriveA);
  dos.InsertDiskette(pc::Dos::kDriveA, second);
  EXPECT_EQ(Found(dos, "A:\\*.*", 0), (std::vector<std::string>{"OTHER.TXT"}));
}

}  // namespace
}  // namespace vep
