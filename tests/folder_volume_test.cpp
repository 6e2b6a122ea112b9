#include "pc/folder_volume.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "pc/short_name.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

namespace fs = std::filesystem;

pc::ShortName Name(const std::string& display) { return *pc::ToShortName(display); }

// The names of the files and directories, the label (the folder's name) left out.
std::vector<std::string> Names(const pc::Listing& entries) {
  std::vector<std::string> names;
  if (entries) {
    for (const auto& e : *entries) {
      if (!(e.attributes & pc::attr::kVolumeLabel)) names.push_back(pc::DisplayName(e.name));
    }
  }
  return names;
}

std::set<std::string> NameSet(const pc::Listing& entries) {
  const auto names = Names(entries);
  return {names.begin(), names.end()};
}

const pc::DirEntry* Find(const std::vector<pc::DirEntry>& entries, const std::string& name) {
  for (const auto& e : entries) {
    if (pc::DisplayName(e.name) == name) return &e;
  }
  return nullptr;
}

void SetMtime(const std::string& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class FolderVolumeTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& relative, const std::string& content = "x") {
    const std::string path = dir_ / relative;
    fs::create_directories(fs::path(path).parent_path());
    test::WriteFile(path, content);
    return path;
  }
  std::string MakeDir(const std::string& relative) {
    fs::create_directories(dir_ / relative);
    return dir_ / relative;
  }
  std::unique_ptr<pc::FolderVolume> Open() { return pc::FolderVolume::Open(dir_.path()); }

  test::TempDir dir_;
};

TEST_F(FolderVolumeTest, HostNamesAppearAsDosNamesWithUniqueAliases) {
  Make("readme.txt", "hello");
  Make("README.TXT");
  Make("Long File Name.txt");
  Make("Long File Other.txt");
  Make(".profile");
  MakeDir("Games/Chess");
  auto volume = Open();
  ASSERT_TRUE(volume);
  const auto root = volume->List({});
  EXPECT_EQ(NameSet(root), (std::set<std::string>{"README.TXT", "README~1.TXT", "LONGFI~1.TXT",
                                                  "LONGFI~2.TXT", "GAMES"}));
  EXPECT_EQ(Names(volume->List({Name("GAMES")})), (std::vector<std::string>{".", "..", "CHESS"}));
  EXPECT_EQ(Names(volume->List({Name("GAMES"), Name("CHESS")})),
            (std::vector<std::string>{".", ".."}));
  // The same host file is behind the same alias every time.
  const std::string readme = *volume->Read({}, Name("README.TXT"), 100);
  const std::string other = *volume->Read({}, Name("README~1.TXT"), 100);
  EXPECT_EQ(std::set<std::string>({readme, other}), (std::set<std::string>{"hello", "x"}));
  EXPECT_EQ(volume->Read({}, Name("README.TXT"), 100), readme);
  EXPECT_FALSE(volume->Read({}, Name("PROFILE"), 100));
  EXPECT_FALSE(volume->Read({}, Name("GAMES"), 100));
  EXPECT_FALSE(volume->List({Name("NOWHERE")}));
}

TEST_F(FolderVolumeTest, AttributesSizesAndDatesAreAsDosKeepsThem) {
  SetMtime(Make("old.txt"), test::LocalTime(1970, 6, 1));
  SetMtime(Make("new.txt", "12345"), test::LocalTime(2003, 1, 1, 13, 45, 30));
  SetMtime(Make("future.txt"), test::LocalTime(2200, 1, 1));
  ::chmod(Make("locked.txt").c_str(), 0444);
  {
    // Sparse, so it takes no room.
    const int fd = ::open((dir_ / "huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{5} << 30), 0);
    ::close(fd);
  }
  MakeDir("sub");
  auto volume = Open();
  ASSERT_TRUE(volume);
  const auto root = *volume->List({});
  EXPECT_EQ(Find(root, "OLD.TXT")->date, 1 << 5 | 1);
  EXPECT_EQ(Find(root, "OLD.TXT")->time, 0);
  EXPECT_EQ(Find(root, "NEW.TXT")->date, 23 << 9 | 1 << 5 | 1);
  EXPECT_EQ(Find(root, "NEW.TXT")->time, 13 << 11 | 45 << 5 | 15);
  EXPECT_EQ(Find(root, "NEW.TXT")->size, 5u);
  EXPECT_EQ(Find(root, "FUTURE.TXT")->date, 127 << 9 | 12 << 5 | 31);
  EXPECT_EQ(Find(root, "HUGE.BIN")->size, 0xFFFFFFFFu);
  EXPECT_EQ(Find(root, "NEW.TXT")->attributes, pc::attr::kArchive);
  EXPECT_EQ(Find(root, "LOCKED.TXT")->attributes, pc::attr::kArchive | pc::attr::kReadOnly);
  EXPECT_EQ(Find(root, "SUB")->attributes, pc::attr::kDirectory);
}

TEST_F(FolderVolumeTest, LinksAreFollowedOnlyWithinTheFolderAndNeverInALoop) {
  test::TempDir outside;
  test::WriteFile(outside / "secret.txt", "secret");
  Make("docs/a.txt", "a");
  MakeDir("docs/inner");
  fs::create_directory_symlink(outside.path(), dir_ / "out");
  fs::create_symlink(outside / "secret.txt", dir_ / "leak.txt");
  fs::create_directory_symlink(".", dir_ / "self");
  fs::create_directory_symlink("..", dir_ / "docs/up");
  fs::create_directory_symlink("../..", dir_ / "docs/inner/top");
  fs::create_directory_symlink("docs", dir_ / "alias");
  fs::create_symlink("docs/a.txt", dir_ / "link.txt");
  fs::create_symlink("nowhere", dir_ / "dangling");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  auto volume = Open();
  ASSERT_TRUE(volume);
  EXPECT_EQ(NameSet(volume->List({})), (std::set<std::string>{"DOCS", "ALIAS", "LINK.TXT"}));
  EXPECT_EQ(volume->Read({}, Name("LINK.TXT"), 100), "a");
  EXPECT_EQ(NameSet(volume->List({Name("DOCS")})),
            (std::set<std::string>{".", "..", "A.TXT", "INNER"}));
  EXPECT_EQ(NameSet(volume->List({Name("DOCS"), Name("INNER")})),
            (std::set<std::string>{".", ".."}));
  // Through the link the same directory shows, but no link below it is followed.
  EXPECT_EQ(NameSet(volume->List({Name("ALIAS")})),
            (std::set<std::string>{".", "..", "A.TXT", "INNER"}));
  EXPECT_FALSE(volume->List({Name("OUT")}));
  EXPECT_FALSE(volume->Read({}, Name("LEAK.TXT"), 100));
  EXPECT_FALSE(volume->Read({}, Name("FIFO"), 100));
}

TEST_F(FolderVolumeTest, AFileSwappedForAFifoIsNotWaitedOn) {
  Make("data.txt");
  auto volume = Open();
  ASSERT_TRUE(volume);
  ASSERT_TRUE(volume->List({}));
  fs::remove(dir_ / "data.txt");
  ASSERT_EQ(::mkfifo((dir_ / "data.txt").c_str(), 0644), 0);
  EXPECT_FALSE(volume->Read({}, Name("DATA.TXT"), 100));
}

// A walk counts a directory's entries and then lists them: both see the
// folder as it was read first. Opened again, as selecting its drive does, the
// folder shows what changed.
TEST_F(FolderVolumeTest, AChangedFolderIsSeenWhenOpenedAgain) {
  Make("first.txt");
  auto volume = Open();
  ASSERT_TRUE(volume);
  EXPECT_EQ(Names(volume->List({})), (std::vector<std::string>{"FIRST.TXT"}));
  Make("second.txt");
  EXPECT_EQ(Names(volume->List({})), (std::vector<std::string>{"FIRST.TXT"}));
  EXPECT_EQ(NameSet(Open()->List({})), (std::set<std::string>{"FIRST.TXT", "SECOND.TXT"}));
  fs::remove(dir_ / "first.txt");
  EXPECT_EQ(NameSet(Open()->List({})), (std::set<std::string>{"SECOND.TXT"}));
}

TEST_F(FolderVolumeTest, AnUnreadableDirectoryIsLeftOut) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  MakeDir("closed");
  MakeDir("open");
  ::chmod((dir_ / "closed").c_str(), 0);
  auto volume = Open();
  ASSERT_TRUE(volume);
  EXPECT_EQ(Names(volume->List({})), (std::vector<std::string>{"OPEN"}));
  ::chmod((dir_ / "closed").c_str(), 0755);
}

TEST_F(FolderVolumeTest, SpaceIsGivenInDosUnits) {
  auto volume = Open();
  ASSERT_TRUE(volume);
  const auto space = volume->Space();
  ASSERT_TRUE(space);
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(dir_.path().c_str(), &vfs), 0);
  const std::uint64_t total = std::uint64_t{vfs.f_blocks} * vfs.f_frsize;
  const std::uint64_t cluster = std::uint64_t{space->bytes_per_sector} * space->sectors_per_cluster;
  EXPECT_EQ(space->bytes_per_sector, 512);
  EXPECT_LE(space->free_clusters, space->total_clusters);
  if (total / cluster <= 65535) {
    EXPECT_EQ(space->total_clusters, total / cluster);
  }
}

TEST(DosSpace, TheSmallestClusterThatKeepsTheCountIn16Bits) {
  struct Case {
    std::uint64_t total, free;
    std::uint16_t sectors, total_clusters, free_clusters;
  };
  const Case cases[] = {
      {1457664, 730112, 1, 2847, 1426},
      {100'000'000, 50'000'000, 4, 48828, 24414},
      {65535ull * 512, 512, 1, 65535, 1},
      {65536ull * 512, 0, 2, 32768, 0},
      {4ull << 40, 3ull << 40, 32768, 65535, 65535},
  };
  for (const Case& c : cases) {
    const auto s = pc::DosSpace(c.total, c.free);
    EXPECT_EQ(s.bytes_per_sector, 512);
    EXPECT_EQ(s.sectors_per_cluster, c.sectors) << c.total;
    EXPECT_EQ(s.total_clusters, c.total_clusters) << c.total;
    EXPECT_EQ(s.free_clusters, c.free_clusters) << c.total;
  }
}

}  // namespace
}  // namespace vep
