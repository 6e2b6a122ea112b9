/*
 * Checks the disk services a run uses: reading directories, finding files, drives and current
 * directories, free space, and going back to where the run started. The fixture puts an image with
 * ordinary entries in A, one with mostly hidden and system entries in B and an empty folder in C.
 * The calls share the state of one Run: the current drive, and a current directory for each drive.
 * Steps within a test therefore build on the ones before, and their order matters.
 */
#include "disk/dos_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixture_image.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

using test::Dir;
using test::File;

TEST(FileEntry, FieldsSitAtTheirFixedPlaces) {
  struct Case {
    const char* name;
    std::uint32_t size;
    std::uint16_t date;
    const char* entry;
  };
  // The name starts at column 1, the size ends at column 22 and the date follows after two spaces,
  // 32 characters in all. A size of more than eight digits keeps its first eight: 4294967295 shows
  // as 42949672. The year shows its last two digits, so 2107, the last a DOS date can hold, gives
  // 07.
  const Case cases[] = {
      {"README.TXT", 1234, test::DosDate(1988, 3, 12), "README.TXT        1234  03/12/88"},
      {"BIG.DAT", 99'999'999, test::DosDate(2003, 1, 1), "BIG.DAT       99999999  01/01/03"},
      {"EMPTY", 0, test::DosDate(1980, 1, 1), "EMPTY                0  01/01/80"},
      {"HUGE.ISO", 4'294'967'295u, test::DosDate(2107, 12, 31), "HUGE.ISO      42949672  12/31/07"},
      {"ABCDEFGH.IJK", 5, test::DosDate(1999, 10, 9), "ABCDEFGH.IJK         5  10/09/99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryText(disk::MakeFileEntry(c.name, c.size, c.date)), c.entry);
  }
}

class DosServicesTest : public ::testing::Test {
 protected:
  DosServicesTest() {
    // The names in A are interleaved on purpose for the tests: files and directories alternate in
    // the root, so the reads must separate them and still keep directory order.
    a_ = unchanged_.Watch(test::BuildImage(
        test::FixtureImage(
            {Dir("DOCS"), Dir("DOCS/OLD"), File("THISDISK.TXT", "notes"), Dir("ARCH", "+a"),
             File("A.TXT", "aaaa", "", test::LocalTime(2003, 1, 1)), Dir("GAMES"),
             File("B.TXT", "bb", "", test::LocalTime(1988, 3, 12)), File("GAMES/C.TXT")}),
        dir_.path(), "a.img"));
    // SHOWN is the only entry here that is neither hidden nor system, so it alone may turn up in a
    // read of B.
    b_ = unchanged_.Watch(test::BuildImage(
        test::FixtureImage({File("THISDISK.TXT", "hidden notes", "+h"), File("SYS.COM", "", "+s"),
                            Dir("SECRET", "+h"), Dir("SHOWN")}),
        dir_.path(), "b.img"));
    std::filesystem::create_directory(dir_ / "home");
    t_ = std::make_unique<test::TestPc>(test::TestDrives{a_, b_, dir_ / "home"});
    run_ = std::make_unique<vep::Run>(*t_->pc, "");
  }

  vep::Run& run() { return *run_; }

  // Members are destroyed in reverse order, so run_ goes before t_, whose pc it was made from, and
  // dir_ with the files goes last. Keep the declarations in this order.
  test::TempDir dir_;
  test::UnchangedImages unchanged_;
  std::string a_, b_;
  std::unique_ptr<test::TestPc> t_;
  std::unique_ptr<vep::Run> run_;
};

// The names of a directory's files and subdirectories as one read gives them.
struct ReadNames {
  std::vector<std::string> files;
  std::vector<std::string> subdirectories;
  bool operator==(const ReadNames&) const = default;
};

ReadNames NamesOf(const disk::DirectoryEntries& read) {
  ReadNames names;
  // FoundName is a temporary here; the name is copied into the vector's string before the
  // temporary ends.
  for (const pc::DirEntry* file : read.files) names.files.emplace_back(pc::FoundName(*file).View());
  for (const pc::DirEntry* directory : read.subdirectories) {
    names.subdirectories.emplace_back(pc::FoundName(*directory).View());
  }
  return names;
}

TEST_F(DosServicesTest, OneReadOfTheRootGivesItsFilesAndDirectories) {
  disk::SelectDrive(run(), "A");
  const disk::DirectoryEntries read = disk::ReadDirectory(run(), "*.*");
  ASSERT_EQ(read.files.size(), 3u);
  // The five bytes are the text "notes" of THISDISK.TXT. The dates below are those given to A.TXT
  // and B.TXT in the fixture.
  EXPECT_EQ(read.files[0]->size, 5u);
  EXPECT_EQ(read.files[1]->date, test::DosDate(2003, 1, 1));
  EXPECT_EQ(read.files[2]->date, test::DosDate(1988, 3, 12));
  // The archive bit hides no directory.
  EXPECT_EQ(NamesOf(read),
            (ReadNames{{"THISDISK.TXT", "A.TXT", "B.TXT"}, {"DOCS", "ARCH", "GAMES"}}));
}

// Each in directory order; hidden and system entries, "." and ".." left out.
TEST_F(DosServicesTest, OneReadOfADirectoryGivesWhatItsPatternMatches) {
  struct Case {
    const char* drive;
    const char* directory;
    const char* pattern;
    ReadNames names;
  };
  // A pattern picks directories as well as files: "*.TXT" leaves out the directories, which have
  // no extension, and "?A*.*" takes only GAMES. A pattern may name another directory than the
  // current one. A drive that does not exist gives an empty read.
  const Case cases[] = {
      {"A", "\\", "*.*", {{"THISDISK.TXT", "A.TXT", "B.TXT"}, {"DOCS", "ARCH", "GAMES"}}},
      {"A", "\\", "*.TXT", {{"THISDISK.TXT", "A.TXT", "B.TXT"}, {}}},
      {"A", "\\", "?A*.*", {{}, {"GAMES"}}},
      {"A", "\\DOCS", "*.*", {{}, {"OLD"}}},
      {"A", "\\DOCS\\OLD", "*.*", {{}, {}}},
      {"B", "\\", "*.*", {{}, {"SHOWN"}}},
      {"A", "\\", "A:\\GAMES\\*.*", {{"C.TXT"}, {}}},
      {"A", "\\", "Q:*.*", {{}, {}}},
  };
  for (const Case& c : cases) {
    disk::SelectDrive(run(), c.drive);
    ASSERT_TRUE(disk::ChangeDirectory(run(), c.directory));
    EXPECT_EQ(NamesOf(disk::ReadDirectory(run(), c.pattern)), c.names)
        << c.drive << ":" << c.directory << " " << c.pattern;
  }
  // Drive A is still in its root, so the pattern that named GAMES did not move it.
  EXPECT_EQ(disk::CurrentDirectory(run(), ""), "");
}

TEST_F(DosServicesTest, FileExistsFindsOrdinaryFilesWithoutRegardToCase) {
  disk::SelectDrive(run(), "A");
  EXPECT_TRUE(disk::FileExists(run(), "Thisdisk.txt"));
  EXPECT_FALSE(disk::FileExists(run(), "Nothere.txt"));
  // A directory is not a file here, and neither are the hidden and system entries of B below.
  EXPECT_FALSE(disk::FileExists(run(), "DOCS"));
  disk::SelectDrive(run(), "B");
  EXPECT_FALSE(disk::FileExists(run(), "Thisdisk.txt"));
  EXPECT_FALSE(disk::FileExists(run(), "SYS.COM"));
  EXPECT_FALSE(disk::FileExists(run(), "SECRET"));
}

TEST_F(DosServicesTest, DrivesAndDirectories) {
  EXPECT_EQ(disk::CurrentDrive(run()), 'C');
  EXPECT_EQ(disk::CurrentDirectory(run(), ""), "");
  // A path with a drive letter sets that drive's current directory and leaves the current drive
  // alone: C stays current, still in its root.
  ASSERT_TRUE(disk::ChangeDirectory(run(), "A:\\DOCS\\OLD"));
  EXPECT_EQ(disk::CurrentDirectory(run(), "a"), "DOCS\\OLD");
  EXPECT_EQ(disk::CurrentDirectory(run(), ""), "");
  // "*" stands for a current directory that cannot be had, here because there is no drive Q.
  EXPECT_EQ(disk::CurrentDirectory(run(), "Q"), "*");
  disk::SelectDrive(run(), "b");
  EXPECT_EQ(disk::CurrentDrive(run()), 66);
  // An empty letter selects nothing; B (66) stays current.
  disk::SelectDrive(run(), "");
  EXPECT_EQ(disk::CurrentDrive(run()), 66);
  EXPECT_FALSE(disk::ChangeDirectory(run(), "\\NOWHERE"));
  EXPECT_EQ(disk::CurrentDirectory(run(), ""), "");
}

TEST_F(DosServicesTest, DiskSpaceIsPassedOnUnchecked) {
  const pc::VolumeSpace a = disk::DiskSpace(run(), "A");
  EXPECT_EQ(a.bytes_per_sector, 512);
  EXPECT_EQ(a.sectors_per_cluster, 1);
  // A 1.44 MB diskette has 2,880 sectors, 33 of them taken by the boot sector, the FATs and the
  // root directory. That leaves 2,847 clusters of one sector.
  EXPECT_EQ(a.total_clusters, 2847);
  EXPECT_EQ(a.free_clusters, 2847 - 8);  // four files, four directories
  // A drive without a readable disk reports 0xFFFF sectors per cluster, so a caller must test for
  // it before reckoning with the numbers.
  EXPECT_EQ(disk::DiskSpace(run(), "Q").sectors_per_cluster, 0xFFFF);
  disk::SelectDrive(run(), "A");
  EXPECT_EQ(disk::DiskSpace(run(), "").total_clusters, 2847);
}

TEST_F(DosServicesTest, ReturnToStartPutsDirectoryAndDriveBack) {
  ASSERT_TRUE(disk::ChangeDirectory(run(), "A:\\DOCS"));
  const std::string saved = disk::CurrentDirectory(run(), "A");
  const int drive = disk::CurrentDrive(run());
  disk::SelectDrive(run(), "A");
  ASSERT_TRUE(disk::ChangeDirectory(run(), "\\GAMES"));
  // The saved path has no leading backslash but is taken from the root: with A in GAMES, "DOCS"
  // still leads to \DOCS.
  disk::ReturnToStart(run(), saved, drive, "A");
  EXPECT_EQ(disk::CurrentDrive(run()), 'C');
  EXPECT_EQ(disk::CurrentDirectory(run(), "A"), "DOCS");

  // A saved directory of "*" fails the change; the drive still comes back.
  disk::SelectDrive(run(), "A");
  disk::ReturnToStart(run(), "*", 'C', "A");
  EXPECT_EQ(disk::CurrentDrive(run()), 'C');
  EXPECT_EQ(disk::CurrentDirectory(run(), "A"), "DOCS");

  // No letter: only the directory.
  disk::SelectDrive(run(), "A");
  disk::ReturnToStart(run(), "GAMES", 'C', "");
  EXPECT_EQ(disk::CurrentDrive(run()), 'A');
  EXPECT_EQ(disk::CurrentDirectory(run(), ""), "GAMES");
}

TEST(DosServicesNoDrive, AnEmptyDriveFindsNothing) {
  test::TempDir home;
  test::TestPc t(test::TestDrives{"", "", home.path()});
  vep::Run run(*t.pc, "");
  // An empty drive can still be made current. Only the calls that need a disk then come back with
  // nothing.
  disk::SelectDrive(run, "A");
  EXPECT_EQ(disk::CurrentDrive(run), 'A');
  EXPECT_EQ(disk::CurrentDirectory(run, "A"), "*");
  const disk::DirectoryEntries read = disk::ReadDirectory(run, "*.*");
  EXPECT_TRUE(read.files.empty());
  EXPECT_TRUE(read.subdirectories.empty());
  EXPECT_FALSE(disk::FileExists(run, "Thisdisk.txt"));
  EXPECT_EQ(disk::DiskSpace(run, "A").sectors_per_cluster, 0xFFFF);
}

}  // namespace
}  // namespace vep
