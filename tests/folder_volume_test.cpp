#include "media/folder_volume.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "media/short_alias.h"
#include "media/short_name.h"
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

// Files that share their time share its words, whatever the time, the
// second before 1970 too.
TEST_F(FolderVolumeTest, FilesOfTheSameTimeHaveTheSameWords) {
  for (const std::time_t when : {std::time_t{-1}, test::LocalTime(2003, 1, 1, 13, 45, 30)}) {
    SetMtime(Make("a.txt"), when);
    SetMtime(Make("b.txt"), when);
    const auto root = *Open()->List({});
    const auto expected = pc::DosTimeDate(when);
    for (const char* name : {"A.TXT", "B.TXT"}) {
      EXPECT_EQ(Find(root, name)->time, expected.first) << name << " " << when;
      EXPECT_EQ(Find(root, name)->date, expected.second) << name << " " << when;
    }
  }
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

// An entry swapped for a link after the listing was read is followed only
// where a link listed then would be: within the folder.
TEST_F(FolderVolumeTest, AnEntrySwappedForALinkLeadsNowhereOutside) {
  test::TempDir outside;
  test::WriteFile(outside / "data.txt", "secret");
  test::WriteFile(outside / "inner.txt", "secret");
  Make("data.txt", "own");
  Make("sub/inner.txt", "own");
  Make("other/data.txt", "other");
  Make("other/inner.txt", "other");
  struct Swap {
    const char* entry;     // in the folder
    std::string target;    // the link put in its place
    const char* expected;  // read through it; nothing: not read
  };
  const Swap swaps[] = {
      {"data.txt", outside / "data.txt", nullptr},
      {"sub", outside.path(), nullptr},
      {"data.txt", "other/data.txt", "other"},
      {"sub", "other", "other"},
  };
  for (const Swap& swap : swaps) {
    auto volume = Open();
    ASSERT_TRUE(volume);
    ASSERT_TRUE(volume->List({}));
    const fs::path entry = dir_ / swap.entry;
    fs::rename(entry, dir_ / "kept");
    fs::create_symlink(swap.target, entry);
    const bool file = std::string(swap.entry) == "data.txt";
    const auto read = file ? volume->Read({}, Name("DATA.TXT"), 100)
                           : volume->Read({Name("SUB")}, Name("INNER.TXT"), 100);
    if (swap.expected) {
      EXPECT_EQ(read, swap.expected) << swap.entry << " -> " << swap.target;
    } else {
      EXPECT_FALSE(read) << swap.entry << " -> " << swap.target;
    }
    fs::remove(entry);
    fs::rename(dir_ / "kept", entry);
  }
}

// A file is read from a large folder without listing it: looked for by
// itself, a name finds what the whole listing would show.
TEST_F(FolderVolumeTest, ANameLookedForByItselfIsWhatTheListingShows) {
  Make("readme.txt", "lower");
  Make("README.TXT", "upper");
  Make("Long File Name.txt", "long");
  Make("data.txt", "data");
  MakeDir("docs");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.txt").c_str(), 0644), 0);
  const auto listing = Open()->List({});
  for (const char* name :
       {"README.TXT", "README~1.TXT", "LONGFI~1.TXT", "DATA.TXT", "DOCS", "PIPE.TXT", "NONE.TXT"}) {
    SCOPED_TRACE(name);
    const pc::DirEntry* listed = Find(*listing, name);
    const auto named = Open()->ListNamed({}, Name(name));
    ASSERT_TRUE(named);
    const pc::DirEntry* found = Find(*named, name);
    ASSERT_EQ(found != nullptr, listed != nullptr);
    if (listed) {
      EXPECT_EQ(found->attributes, listed->attributes);
      EXPECT_EQ(found->size, listed->size);
    }
    auto whole = Open();
    ASSERT_TRUE(whole->List({}));
    EXPECT_EQ(Open()->Read({}, Name(name), 100), whole->Read({}, Name(name), 100));
  }
}

// In a large folder a name is looked for in every case it could be written
// in, which must find what the listing shows however the folder holds it.
struct LargeFolderCase {
  const char* name;
  std::vector<std::pair<const char*, char>> entries;  // host name; f(ile), d(ir), p(ipe), l(ink)
  const char* asked;
};

class LargeFolderLookUpTest : public ::testing::TestWithParam<LargeFolderCase> {};

TEST_P(LargeFolderLookUpTest, FindsWhatTheListingShows) {
  test::TempDir dir;
  // Enough entries that looking at every case of the names asked costs less
  // than listing, on every host file system.
  for (int i = 0; i < 3000; ++i) {
    ::close(::open((dir / ("FILL" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0644));
  }
  std::string previous;
  for (const auto& [host, kind] : GetParam().entries) {
    const std::string path = dir / host;
    if (kind == 'f') test::WriteFile(path, host);
    if (kind == 'd') fs::create_directory(path);
    if (kind == 'p') {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    if (kind == 'l') fs::create_hard_link(previous, path);
    previous = path;
  }
  const pc::ShortName name = Name(GetParam().asked);
  const auto whole = pc::FolderVolume::Open(dir.path());
  const auto listing = whole->List({});
  ASSERT_TRUE(listing);
  const pc::DirEntry* listed = Find(*listing, GetParam().asked);
  const auto named = pc::FolderVolume::Open(dir.path())->ListNamed({}, name);
  ASSERT_TRUE(named);
  const pc::DirEntry* found = Find(*named, GetParam().asked);
  ASSERT_EQ(found != nullptr, listed != nullptr);
  if (listed) {
    EXPECT_EQ(found->attributes, listed->attributes);
    EXPECT_EQ(found->size, listed->size);
    EXPECT_EQ(found->date, listed->date);
    EXPECT_EQ(found->time, listed->time);
  }
  EXPECT_EQ(pc::FolderVolume::Open(dir.path())->Read({}, name, 100), whole->Read({}, name, 100));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeFolderLookUpTest,
    ::testing::Values(
        LargeFolderCase{"UpperCase", {{"MYLOGO.TXT", 'f'}}, "MYLOGO.TXT"},
        LargeFolderCase{"LowerCase", {{"mylogo.txt", 'f'}}, "MYLOGO.TXT"},
        LargeFolderCase{"MixedCase", {{"MyLogo.Txt", 'f'}}, "mylogo.txt"},
        LargeFolderCase{"Missing", {{"MYLOGO.TX", 'f'}, {"MYLOGOS.TXT", 'f'}}, "MYLOGO.TXT"},
        LargeFolderCase{
            "TwoCasesTheFirstListedWins", {{"ab.c", 'f'}, {"AB.C", 'f'}, {"Ab.c", 'f'}}, "AB.C"},
        LargeFolderCase{"APipeIsPassedOver", {{"AB.C", 'p'}, {"ab.c", 'f'}}, "AB.C"},
        LargeFolderCase{"TwoNamesOfOneFile", {{"AB.C", 'f'}, {"ab.c", 'l'}}, "AB.C"},
        LargeFolderCase{"ADirectoryIsFoundButNotRead", {{"Docs", 'd'}}, "DOCS"},
        LargeFolderCase{"NoHostNameHasIt", {{"a+b", 'f'}}, "A+B"}),
    [](const ::testing::TestParamInfo<LargeFolderCase>& param) { return param.param.name; });

// Directories whose names clash, by case or with an alias, are each entered
// by the name the listing gives them.
TEST_F(FolderVolumeTest, EveryDirectoryIsEnteredByItsOwnName) {
  for (const char* host : {"docs", "DOCS", "Long Folder Name", "LONGFO~1", "Long Folder Too"}) {
    Make(std::string(host) + "/ID.TXT", host);
  }
  auto volume = Open();
  ASSERT_TRUE(volume);
  std::set<std::string> reached;
  for (const std::string& name : Names(volume->List({}))) {
    const auto id = volume->Read({Name(name)}, Name("ID.TXT"), 100);
    ASSERT_TRUE(id) << name;
    reached.insert(*id);
    // An upper-case name that no other name takes keeps it.
    if (name == "LONGFO~1") {
      EXPECT_EQ(*id, "LONGFO~1");
    }
  }
  EXPECT_EQ(reached, (std::set<std::string>{"docs", "DOCS", "Long Folder Name", "LONGFO~1",
                                            "Long Folder Too"}));
}

// Only some host names are kept and given aliases: the names shown are still
// those that all the host names, in the host's order, would get together.
TEST_F(FolderVolumeTest, ShortNamesAreThoseOfAllTheHostNamesTogether) {
  for (const char* host : {"readme.txt", "README.TXT", "ReadMe.Txt", "Long File Name.txt",
                           "LONGFI~1.TXT", "longfi~2.txt", "LONGFI~3.TXT", "A~1", "a b", "A_B",
                           "\xc3\xa9t\xc3\xa9.txt", "_T~1.TXT", "_T.TXT", "x.y.z", "X_Y~1.Z"}) {
    Make(host);
  }
  MakeDir("Docs");
  MakeDir("DOCS~1");
  pc::HostNames hosts;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    hosts.Add(entry.path().filename().string());
  }
  auto volume = Open();
  ASSERT_TRUE(volume);
  std::vector<std::string> expected;
  for (const pc::ShortName& name : pc::MakeShortNames(hosts)) {
    expected.push_back(pc::DisplayName(name));
  }
  EXPECT_EQ(Names(volume->List({})), expected);
}

// A directory of more entries than one look-up piece is looked at side by
// side: each entry still has its own look (size, kind, attributes) and its
// place in the host's order, what DOS does not list left out.
TEST_F(FolderVolumeTest, ALargeDirectoryIsListedInTheHostsOrderEachEntryAsItIs) {
  for (int i = 0; i < 1500; ++i) {
    const std::string name = (i % 3 == 0 ? "Long name " : "F") + std::to_string(i);
    if (i % 50 == 0) {
      MakeDir(name);
    } else if (i % 71 == 0) {
      ASSERT_EQ(::mkfifo((dir_ / name).c_str(), 0644), 0);
    } else {
      Make(i % 37 == 0 ? "." + name : name, std::string(static_cast<std::size_t>(i % 97), 'x'));
      if (i % 11 == 0) ::chmod((dir_ / name).c_str(), 0444);
    }
  }
  pc::HostNames hosts;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> looks;  // size, attributes
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' || entry.is_fifo()) continue;
    hosts.Add(name);
    const bool locked =
        (fs::status(entry).permissions() & fs::perms::owner_write) == fs::perms::none;
    looks.emplace_back(entry.is_directory() ? 0 : static_cast<std::uint32_t>(entry.file_size()),
                       entry.is_directory()
                           ? pc::attr::kDirectory
                           : pc::attr::kArchive | (locked ? pc::attr::kReadOnly : 0));
  }
  auto volume = Open();
  ASSERT_TRUE(volume);
  const auto listing = volume->List({});
  ASSERT_TRUE(listing);
  std::vector<std::string> names;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> listed;
  for (const auto& e : *listing) {
    if (e.attributes & pc::attr::kVolumeLabel) continue;
    names.push_back(pc::DisplayName(e.name));
    listed.emplace_back(e.size, e.attributes);
  }
  std::vector<std::string> expected;
  for (const pc::ShortName& name : pc::MakeShortNames(hosts)) {
    expected.push_back(pc::DisplayName(name));
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(listed, looks);
}

// Many volumes are open at once in a batch of many jobs: a volume holds no
// descriptor between calls, however deep the directories it keeps.
TEST_F(FolderVolumeTest, NoDescriptorIsHeldBetweenCalls) {
  auto open_descriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
  };
  Make("a/b/c/d/e.txt", "e");
  const auto before = open_descriptors();
  auto volume = Open();
  ASSERT_TRUE(volume);
  ASSERT_TRUE(volume->List({Name("A"), Name("B"), Name("C"), Name("D")}));
  EXPECT_EQ(volume->Read({Name("A"), Name("B"), Name("C"), Name("D")}, Name("E.TXT"), 10), "e");
  EXPECT_EQ(open_descriptors(), before);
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

TEST_F(FolderVolumeTest, SpaceIsThatOfADisketteHoldingTheFilesRead) {
  Make("a.txt", std::string(2000, 'a'));
  Make("sub/b.txt", std::string(100, 'b'));
  auto volume = Open();
  ASSERT_TRUE(volume);
  ASSERT_TRUE(volume->List({Name("SUB")}));
  const auto space = volume->Space();
  ASSERT_TRUE(space);
  EXPECT_EQ(space->bytes_per_sector, 512);
  EXPECT_EQ(space->sectors_per_cluster, 2);
  EXPECT_EQ(space->total_clusters, 354);
  EXPECT_EQ(space->free_clusters, 354 - 2 - 1);
  // Read again, the files are not counted twice.
  ASSERT_TRUE(volume->List({}));
  ASSERT_TRUE(volume->List({Name("SUB")}));
  EXPECT_EQ(volume->Space()->free_clusters, 354 - 2 - 1);
}

// DOS numbers a directory's entries with 16 bits, but a folder is no image:
// every file is listed, so the survey counts them all.
TEST_F(FolderVolumeTest, MoreEntriesThanDosNumbersAreAllListed) {
  constexpr int kFiles = 65536 + 100;
  for (int i = 0; i < kFiles; ++i) {
    const int fd = ::open((dir_ / ("F" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  auto volume = Open();
  ASSERT_TRUE(volume);
  EXPECT_EQ(Names(volume->List({})).size(), static_cast<std::size_t>(kFiles));
}

TEST_F(FolderVolumeTest, AFolderWithoutALabelOfItsOwnIsLabelledWithItsName) {
  const std::string folder = MakeDir("My Project Files.d");
  auto volume = pc::FolderVolume::Open(folder);
  ASSERT_TRUE(volume);
  const auto label = volume->Label();
  ASSERT_TRUE(label);
  EXPECT_EQ(std::string(label->begin(), label->end()), "MY PROJECT ");
  const auto listing = volume->List({});
  ASSERT_TRUE(listing);
  ASSERT_FALSE(listing->empty());
  EXPECT_EQ(listing->front().attributes, pc::attr::kVolumeLabel);
}

// A folder stands for the smallest standard diskette that holds its files,
// reported as DOS reports that diskette freshly formatted, less the files.
TEST(DisketteSpace, TheSmallestStandardFormatThatHoldsTheFiles) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> sizes;
    std::uint64_t total, free;
  };
  const Case cases[] = {
      {"no files", {}, 362'496, 362'496},
      {"a byte takes a cluster of 1,024", {1}, 362'496, 361'472},
      {"just fits 360 KB", {362'496}, 362'496, 0},
      {"one cluster more: 720 KB", {362'496, 1}, 730'112, 366'592},
      {"1.2 MB, in clusters of 512", {730'112, 1}, 1'213'952, 483'328},
      {"1.44 MB", {1'213'952, 1}, 1'457'664, 243'200},
      {"2.88 MB", {1'457'664, 1}, 2'931'712, 1'472'512},
      {"past 2.88 MB: the files' bytes", {3'000'000}, 3'000'320, 0},
  };
  for (const Case& c : cases) {
    pc::FolderFiles files;
    for (std::uint64_t size : c.sizes) files.Add(size);
    const pc::VolumeSpace s = pc::DisketteSpace(files);
    const std::uint64_t cluster = std::uint64_t{s.bytes_per_sector} * s.sectors_per_cluster;
    EXPECT_EQ(cluster * s.total_clusters, c.total) << c.what;
    EXPECT_EQ(cluster * s.free_clusters, c.free) << c.what;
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
