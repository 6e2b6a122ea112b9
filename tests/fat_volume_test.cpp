/*
 * Exercises pc::FatVolume on real image files: a fixture builds an image, a test may then spoil
 * its bytes, and the volume is opened and its listings, file contents, label and free space are
 * checked. On images left whole, the counts and free space are compared with what mdir prints; on
 * spoiled ones the expected values are worked out by hand from cluster and entry sizes. RawImage
 * edits a copy in memory and writes it back when it is destroyed, so tests keep it in an inner
 * block that closes before the volume is opened. Failing and counting image sources stand in for
 * the plain file where the reads themselves matter.
 */
#include "media/fat_volume.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>

#include "images/file_source.h"
#include "media/short_name.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::Dir;
using test::File;

// The conversion's result is dereferenced unchecked, so display must have a short-name form. The
// directory names "." and ".." pass through here too.
pc::ShortName Name(const std::string& display) { return *pc::ToShortName(display); }

// Builds a path from the root downwards, one stored name for each level. An empty path is the root
// itself, which tests write as {}.
pc::VolumePath PathOf(std::initializer_list<const char*> names) {
  pc::VolumePath path;
  for (const char* n : names) path.push_back(Name(n));
  return path;
}

// Keeps the order of the listing, so comparing the result also checks the order in which the
// entries are stored.
std::vector<std::string> Names(const std::vector<pc::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(pc::DisplayName(e.name));
  return names;
}

// Every entry of the volume but the label, as `mdir -/ -a` counts them.
int CountAll(pc::Volume& volume, const pc::VolumePath& dir = {}) {
  const auto entries = volume.List(dir);
  // A directory that cannot be listed adds nothing of its own, but the caller has already counted
  // the entry that names it.
  if (!entries) return 0;
  int count = 0;
  for (const auto& e : *entries) {
    if (e.attributes & pc::attr::kVolumeLabel) continue;
    ++count;
    // "." and ".." are counted, as mdir counts them, but not entered: following them would lead
    // back to the same directory or the one above and the recursion would not move downwards.
    if ((e.attributes & pc::attr::kDirectory) && e.name[0] != '.') {
      pc::VolumePath sub = dir;
      sub.push_back(e.name);
      count += CountAll(volume, sub);
    }
  }
  return count;
}

// Reads the number behind mdir's grand total; std::stoi skips the blanks before it and stops after
// the digits. Without that line the result is -1, which CountAll cannot return, so a comparison of
// the two fails instead of agreeing by chance.
int MdirTotal(const std::string& image) {
  const std::string out = test::RunTool("mdir -/ -a -i " + test::Quote(image) + " ::");
  const std::string label = "Total files listed:";
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return -1;
  return std::stoi(out.substr(at + label.size()));
}

// mdir writes the free bytes with blanks between groups of digits.
std::uint64_t MdirFreeBytes(const std::string& image) {
  const std::string out = test::RunTool("mdir -i " + test::Quote(image) + " ::");
  std::size_t end = out.find(" bytes free");
  if (end == std::string::npos) return 0;
  std::size_t begin = end;
  // Walks back from " bytes free" over digits, and over a blank only if a digit stands before it.
  // In "   1 457 664 bytes free" the blanks inside the number are taken, and the walk stops at the
  // 1, because the blank before it follows another blank. The test begin > 1 keeps begin - 2 from
  // wrapping below zero.
  while (begin > 0 && (std::isdigit(static_cast<unsigned char>(out[begin - 1])) ||
                       (out[begin - 1] == ' ' && begin > 1 &&
                        std::isdigit(static_cast<unsigned char>(out[begin - 2]))))) {
    --begin;
  }
  std::string digits = out.substr(begin, end - begin);
  std::erase(digits, ' ');
  // std::stoull throws on an empty string, so a line without a number gives 0 instead.
  return digits.empty() ? 0 : std::stoull(digits);
}

// Widens the first factor so that the whole product is computed in 64 bits. An empty 1440 KB
// diskette gives 2847 * 1 * 512 = 1,457,664 bytes.
std::uint64_t FreeBytes(const pc::VolumeSpace& s) {
  return std::uint64_t{s.free_clusters} * s.sectors_per_cluster * s.bytes_per_sector;
}

// Raw access to an image, to spoil it the way a damaged diskette would be.
class RawImage {
 public:
  // Loads the whole image and takes the geometry from its boot sector. The parse result is
  // dereferenced unchecked, so the image must hold at least a full, readable boot sector: spoil
  // the boot sector only through other means, or after construction.
  explicit RawImage(std::string path) : path_(std::move(path)), bytes_(test::FileBytes(path_)) {
    std::array<std::uint8_t, pc::kBootSectorBytes> boot{};
    std::copy_n(bytes_.begin(), boot.size(), boot.begin());
    geometry_ = *pc::ParseBootSector(boot, bytes_.size());
  }
  // The edits reach the file only here. A volume opened while the RawImage still lives would read
  // the image as it was before.
  ~RawImage() { test::WriteFile(path_, bytes_); }

  // The offset of the directory entry whose stored name is name.
  std::size_t Entry(const std::string& display) const {
    const pc::ShortName n = Name(display);
    // Steps through the whole image in 32-byte entries, not just the root, so entries in
    // subdirectories are found as well. The first match wins: a name used in two directories gives
    // the one that lies earlier in the image, so tests give the entries they spoil distinct names.
    for (std::size_t at = 0; at + 32 <= bytes_.size(); at += 32) {
      if (std::equal(n.begin(), n.end(), bytes_.begin() + static_cast<long>(at))) return at;
    }
    ADD_FAILURE() << "no entry " << display;
    // ADD_FAILURE records the failure but does not leave the function, so an offset must still be
    // returned.
    return 0;
  }
  // Words are stored low byte first. The casts to an unsigned byte matter where char is signed: a
  // low byte of 0xFF would otherwise be extended to a negative int and fill the high byte with
  // ones.
  std::uint16_t Word(std::size_t at) const {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes_[at]) |
                                      static_cast<std::uint8_t>(bytes_[at + 1]) << 8);
  }
  // Stores the low 16 bits of v and drops the rest, which lets callers pass wider values.
  void SetWord(std::size_t at, std::uint32_t v) {
    bytes_[at] = static_cast<char>(v & 0xFF);
    bytes_[at + 1] = static_cast<char>(v >> 8 & 0xFF);
  }
  // In a 32-byte directory entry the word at 26 is the first cluster, and the four bytes from 28
  // are the file size.
  std::uint16_t Cluster(const std::string& name) const { return Word(Entry(name) + 26); }
  void SetCluster(const std::string& name, std::uint16_t c) { SetWord(Entry(name) + 26, c); }
  // Writes the size as two words, the low one first: 1 << 20 becomes 0 at offset 28 and 0x10 at
  // offset 30.
  void SetSize(const std::string& name, std::uint32_t size) {
    SetWord(Entry(name) + 28, size & 0xFFFF);
    SetWord(Entry(name) + 30, size >> 16);
  }
  // Reads a FAT12 entry, so it suits 12-bit images only. Two entries share three bytes: cluster 2
  // starts at byte 3 and is the low 12 bits of the word there, cluster 3 starts at byte 4 and is
  // the high 12 bits of its word.
  std::uint16_t Fat(std::uint32_t c) const {
    const std::uint16_t pair = Word(geometry_.FatOffset() + c * 3 / 2);
    return (c & 1) ? pair >> 4 : pair & 0x0FFF;
  }
  // Replaces one 12-bit entry and keeps the four bits in the same word that belong to its
  // neighbour: an odd entry keeps the low four, an even one the high four. The value must fit in
  // 12 bits, since for an even cluster any higher bit would be mixed into the next entry. Only the
  // table at FatOffset() is changed.
  void SetFat(std::uint32_t c, std::uint16_t value) {
    const std::size_t at = geometry_.FatOffset() + c * 3 / 2;
    const std::uint16_t pair = Word(at);
    SetWord(at, (c & 1) ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | value);
  }
  // Follows the links until an entry is free, reserved, bad or an end mark, and returns the
  // cluster holding that entry. It has no guard against loops, so it must be called before a test
  // closes a chain into one.
  std::uint32_t LastCluster(std::uint32_t first) const {
    while (Fat(first) >= 2 && Fat(first) < 0xFF0) first = Fat(first);
    return first;
  }
  std::string& bytes() { return bytes_; }

 private:
  // Must stay declared before bytes_: members are initialized in this order, and bytes_ is loaded
  // through path_, the constructor's parameter having been moved from by then.
  std::string path_;
  std::string bytes_;
  pc::FatGeometry geometry_;
};

// Gives each test its own directory for images and one way to open them.
class FatVolumeTest : public ::testing::Test {
 protected:
  std::string Build(const test::FixtureImage& image, const std::string& name = "disk.img") {
    return test::BuildImage(image, dir_.path(), name);
  }
  // Registers the path with unchanged_ at the moment of opening, so a test has to finish its own
  // edits first. The result is null where the bytes are not accepted as a volume.
  std::unique_ptr<pc::FatVolume> Open(const std::string& path) {
    return pc::FatVolume::Open(pc::FileSource::Open(unchanged_.Watch(path)).Take());
  }

  // Members are destroyed in reverse order, so unchanged_ goes first, while the directory object
  // that the image paths depend on still exists.
  test::TempDir dir_;
  test::UnchangedImages unchanged_;
};

TEST_F(FatVolumeTest, ListsEntriesInStoredOrderWithAttributesSizesAndDates) {
  const std::string chess(1000, 'c');
  const auto image =
      Build(test::FixtureImage({File("README.TXT", "hello"), File("HIDDEN.SYS", "", "+h +s"),
                                Dir("GAMES"),
                                File("GAMES/CHESS.EXE", chess, "", test::LocalTime(2003, 1, 1)),
                                Dir("ARCHIVED", "+a"), File("Long File Name.txt")})
                .Label("WORK"));
  auto volume = Open(image);
  ASSERT_TRUE(volume);
  const auto root = volume->List({});
  ASSERT_TRUE(root);
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"README.TXT", "HIDDEN.SYS", "GAMES", "ARCHIVED",
                                                    "LONGFI~1.TXT", "WORK"}));
  std::vector<int> attributes;
  for (const auto& e : *root) attributes.push_back(e.attributes);
  // The bits are 0x01 read-only, 0x02 hidden, 0x04 system, 0x08 label, 0x10 directory and 0x20
  // archive. HIDDEN.SYS is thus 0x20 + 0x04 + 0x02 = 0x26, and ARCHIVED is 0x10 + 0x20 = 0x30.
  EXPECT_EQ(attributes, (std::vector<int>{0x20, 0x26, 0x10, 0x30, 0x20, 0x08}));
  EXPECT_EQ((*root)[0].size, 5u);

  const auto games = volume->List(PathOf({"GAMES"}));
  ASSERT_TRUE(games);
  EXPECT_EQ(Names(*games), (std::vector<std::string>{".", "..", "CHESS.EXE"}));
  EXPECT_EQ((*games)[2].size, 1000u);
  EXPECT_EQ((*games)[2].date, test::DosDate(2003, 1, 1));
  // A stored DOS time keeps the hour in its top five bits, above six bits of minutes and five of
  // two-second steps.
  EXPECT_EQ((*games)[2].time >> 11, 12);

  EXPECT_EQ(volume->Read(PathOf({"GAMES"}), Name("CHESS.EXE"), 1 << 20), chess);
  // The last argument is a limit, not a required length: a larger one gives the whole file, a
  // smaller one its beginning.
  EXPECT_EQ(volume->Read(PathOf({"GAMES"}), Name("CHESS.EXE"), 10), chess.substr(0, 10));
  EXPECT_EQ(volume->Read({}, Name("README.TXT"), 100), "hello");
  // A directory cannot be read as a file, nor a file listed as a directory below; both give an
  // empty result, just as a missing name does.
  EXPECT_FALSE(volume->Read({}, Name("GAMES"), 100));
  EXPECT_FALSE(volume->Read({}, Name("MISSING.TXT"), 100));
  EXPECT_FALSE(volume->List(PathOf({"README.TXT"})));
  EXPECT_FALSE(volume->List(PathOf({"NOWHERE"})));

  const auto label = volume->Label();
  ASSERT_TRUE(label);
  // The label comes back as stored, 11 bytes padded with blanks, here four letters and seven
  // blanks.
  EXPECT_EQ(std::string(label->begin(), label->end()), "WORK       ");
}

TEST_F(FatVolumeTest, DiskettesOfEverySizeCountAsMtoolsCountsThem) {
  struct Case {
    int kilobytes;
    int fat_bits;
    int files;  // in one directory
    // Zero leaves the cluster count unchecked for that case.
    std::uint32_t clusters;
  };
  for (const Case c :
       {Case{1440, 12, 800, 2847}, Case{720, 12, 400, 713}, Case{16384, 16, 800, 0}}) {
    std::vector<test::FixtureItem> items = {Dir("EMPTY"), Dir("MANY"), File("ROOT.TXT"),
                                            File("SECRET.DAT", "s", "+h")};
    std::string deep;
    for (const char* level : {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"}) {
      // Builds "L1", then "L1/L2" and so on, adding each directory after its parent.
      deep += (deep.empty() ? "" : "/") + std::string(level);
      items.push_back(Dir(deep));
    }
    items.push_back(File(deep + "/BOTTOM.TXT"));
    for (int i = 0; i < c.files; ++i) items.push_back(File("MANY/F" + std::to_string(i) + ".DAT"));
    const auto image = Build(test::FixtureImage(items).Size(c.kilobytes, c.fat_bits),
                             std::to_string(c.kilobytes) + ".img");
    auto volume = Open(image);
    ASSERT_TRUE(volume) << c.kilobytes;
    EXPECT_EQ(volume->Geometry().fat_bits, c.fat_bits);
    if (c.clusters != 0) {
      EXPECT_EQ(volume->Geometry().cluster_count, c.clusters);
    }
    EXPECT_EQ(CountAll(*volume), MdirTotal(image)) << c.kilobytes;
    const auto space = volume->Space();
    ASSERT_TRUE(space);
    EXPECT_EQ(FreeBytes(*space), MdirFreeBytes(image)) << c.kilobytes;
    EXPECT_EQ(space->total_clusters, volume->Geometry().cluster_count);
    // The two extra entries are "." and "..". With 800 files the directory holds 802 entries of 32
    // bytes, 25,664 bytes, or 51 sectors, so the listing has to follow a chain across many
    // clusters.
    EXPECT_EQ(volume->List(PathOf({"MANY"}))->size(), c.files + 2u);
    EXPECT_EQ(volume->List(PathOf({"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"}))->size(),
              3u);
    EXPECT_EQ(Names(*volume->List(PathOf({"EMPTY"}))), (std::vector<std::string>{".", ".."}));
    EXPECT_FALSE(volume->Label());
  }
}

// How a format's boot sector is left after mkfs.fat made it.
enum class Boot { kAsMade, kUnsigned, kNoParameterBlock };

// One row of the format table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores. The field sectors is the total the volume must report,
// twice the kilobytes.
struct DisketteFormat {
  const char* name;
  int kilobytes;
  const char* mkfs;  // the options that give the format its geometry
  std::uint32_t sectors;
  Boot boot = Boot::kAsMade;
};

// FatVolumeTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DisketteFormatTest : public FatVolumeTest,
                           public ::testing::WithParamInterface<DisketteFormat> {};

// Every PC format reads as mdir reads it: the files, the label, the free space.
TEST_P(DisketteFormatTest, ReadsAsMtoolsReadsIt) {
  const DisketteFormat& f = GetParam();
  const auto image = Build(test::FixtureImage({File("README.TXT", "hello"), Dir("GAMES"),
                                               File("GAMES/CHESS.EXE", std::string(5000, 'c'))})
                               .Size(f.kilobytes)
                               .Format(f.mkfs)
                               .Label("FORMATS"));
  // Measured before the boot sector is altered, so the values remain a yardstick for images that
  // mdir may no longer read.
  const int files = MdirTotal(image);
  const std::uint64_t free = MdirFreeBytes(image);
  if (f.boot == Boot::kUnsigned) test::StripSignature(image);
  if (f.boot == Boot::kNoParameterBlock) test::StripParameterBlock(image);
  // mdir reads some of the changed boot sectors too, and then must agree.
  try {
    EXPECT_EQ(MdirTotal(image), files);
    EXPECT_EQ(MdirFreeBytes(image), free);
  } catch (const std::runtime_error&) {
    // mdir may refuse a changed boot sector, and the volume is still checked below. Refusing one
    // left as made is a failure.
    EXPECT_NE(f.boot, Boot::kAsMade) << "mdir cannot read it";
  }
  auto volume = Open(image);
  ASSERT_TRUE(volume);
  // Where the parameter block was stripped, this shows that the right format was still recognized
  // without it.
  EXPECT_EQ(volume->Geometry().total_sectors, f.sectors);
  EXPECT_EQ(volume->Geometry().fat_bits, 12);
  EXPECT_EQ(CountAll(*volume), files);
  EXPECT_EQ(FreeBytes(*volume->Space()), free);
  EXPECT_EQ(volume->Read(PathOf({"GAMES"}), Name("CHESS.EXE"), 1 << 20), std::string(5000, 'c'));
  const auto label = volume->Label();
  ASSERT_TRUE(label);
  EXPECT_EQ(pc::DisplayName(*label), "FORMATS");
}

// In the mkfs.fat options, -g gives heads and sectors per track, -s sectors per cluster, -r root
// directory entries and -M the media byte. With 1 head and 8 sectors, the 320 sectors of this
// format make 40 tracks. Options left out in the later strings fall to the tool's defaults.
constexpr const char* k160 = "-g 1/8 -s 1 -r 64 -M 0xfe";
constexpr const char* k180 = "-g 1/9 -s 1 -r 64 -M 0xfc";
constexpr const char* k320 = "-g 2/8 -s 2 -r 112 -M 0xff";
constexpr const char* k360 = "-g 2/9 -s 2 -r 112 -M 0xfd";
constexpr const char* k720 = "-g 2/9";
constexpr const char* k1200 = "-g 2/15";
constexpr const char* k1440 = "-g 2/18";
constexpr const char* k2880 = "-g 2/36 -r 240";
// Shared by both DMF sizes, which differ only in tracks: 3360 / (2 * 21) = 80 and 3444 / (2 * 21)
// = 82.
constexpr const char* kDmf = "-g 2/21 -s 4 -r 16 -M 0xf0";

// The Dos1 rows repeat the options of the plain rows and differ in the boot sector alone, so a
// failure in just one of the pair points to how the format is recognized.
INSTANTIATE_TEST_SUITE_P(
    AllPcFormats, DisketteFormatTest,
    ::testing::Values(
        DisketteFormat{"160K", 160, k160, 320}, DisketteFormat{"180K", 180, k180, 360},
        DisketteFormat{"320K", 320, k320, 640}, DisketteFormat{"360K", 360, k360, 720},
        DisketteFormat{"720K", 720, k720, 1440}, DisketteFormat{"1200K", 1200, k1200, 2400},
        DisketteFormat{"1440K", 1440, k1440, 2880}, DisketteFormat{"2880K", 2880, k2880, 5760},
        DisketteFormat{"Dmf1680K", 1680, kDmf, 3360}, DisketteFormat{"Dmf1722K", 1722, kDmf, 3444},
        DisketteFormat{"Dos1_160K", 160, k160, 320, Boot::kNoParameterBlock},
        DisketteFormat{"Dos1_180K", 180, k180, 360, Boot::kNoParameterBlock},
        DisketteFormat{"Dos1_320K", 320, k320, 640, Boot::kNoParameterBlock},
        DisketteFormat{"Dos1_360K", 360, k360, 720, Boot::kNoParameterBlock},
        DisketteFormat{"Dos1_720K", 720, k720, 1440, Boot::kNoParameterBlock},
        DisketteFormat{"Dos1_1200K", 1200, k1200, 2400, Boot::kNoParameterBlock},
        DisketteFormat{"Dos1_1440K", 1440, k1440, 2880, Boot::kNoParameterBlock},
        DisketteFormat{"Dos1_2880K", 2880, k2880, 5760, Boot::kNoParameterBlock},
        DisketteFormat{"AtariSt720K", 720, "-A", 1440},
        DisketteFormat{"Unsigned1440K", 1440, k1440, 2880, Boot::kUnsigned}),
    [](const ::testing::TestParamInfo<DisketteFormat>& param) { return param.param.name; });

TEST_F(FatVolumeTest, DeletedAndLongNameEntriesAreNotListedAndNoLabel) {
  const auto image =
      Build(test::FixtureImage({File("GONE.TXT"), File("A Long Name.txt"), File("KEEP.TXT")}));
  // Deleting marks the first byte of the entry and leaves its slot in place ahead of the others. A
  // listing that took the mark for the end of the directory would lose the two files behind it.
  test::RunTool("mdel -i " + test::Quote(image) + " ::/GONE.TXT");
  auto volume = Open(image);
  ASSERT_TRUE(volume);
  EXPECT_EQ(Names(*volume->List({})), (std::vector<std::string>{"ALONGN~1.TXT", "KEEP.TXT"}));
  // Long-name entries carry the label bit, yet are no label.
  EXPECT_FALSE(volume->Label());
}

// Clusters in use among free ones, in every place a count could take them
// together or one by one: the first and last, side by side, one in a long
// free stretch, an odd one and an even one.
TEST_F(FatVolumeTest, FreeClustersAreCountedWhereverTheUsedOnesLie) {
  // Clusters are numbered from 2, so the 2847 clusters of this diskette run from 2 to 2848, and
  // both ends are in the list. Eleven are used, which leaves 2836 free.
  const std::vector<std::uint32_t> used = {2, 3, 17, 18, 33, 500, 501, 1201, 2833, 2847, 2848};
  const auto image = Build(test::FixtureImage(std::vector<test::FixtureItem>{}).Size(1440));
  {
    RawImage raw(image);
    for (std::uint32_t c : used) raw.SetFat(c, 0xFF7);  // bad: neither free nor a file's
  }
  auto volume = Open(image);
  ASSERT_TRUE(volume);
  // Asserted first because the list above and the expected count both depend on this size.
  ASSERT_EQ(volume->Geometry().cluster_count, 2847u);
  EXPECT_EQ(volume->Space()->free_clusters, 2847u - used.size());
}

TEST_F(FatVolumeTest, AStoredFirstByte05IsE5) {
  const auto image = Build(test::FixtureImage({File("XFILE.TXT")}));
  {
    RawImage raw(image);
    // The name starts at the entry's first byte. A leading 0xE5 marks a deleted entry, so a name
    // that truly begins with it is stored with 0x05 and has to be turned back on reading. Entry()
    // no longer finds the file by its old name after this line.
    raw.bytes()[raw.Entry("XFILE.TXT")] = 0x05;
  }
  auto volume = Open(image);
  ASSERT_TRUE(volume);
  const auto root = volume->List({});
  ASSERT_EQ(root->size(), 1u);
  EXPECT_EQ(static_cast<std::uint8_t>((*root)[0].name[0]), 0xE5);
}

TEST_F(FatVolumeTest, DamagedImagesAreNoDiskette) {
  const auto image = Build(test::FixtureImage({File("A.TXT")}));
  const std::string good = test::FileBytes(image);
  // A fixed seed gives the same garbage on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string garbage = good;
  for (std::size_t i = 0; i < 512; ++i) garbage[i] = static_cast<char>(random());
  // Without its media byte, the FAT no longer tells the format either.
  garbage[512] = 0;
  // Each case is made from the intact bytes. The truncated one lacks just its last sector, so its
  // boot sector still describes a larger volume than the file holds.
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", good.substr(0, good.size() - 512)},
      {"one sector", good.substr(0, 512)},
      {"empty", ""},
      {"garbage boot sector", garbage},
  };
  for (const auto& [what, bytes] : cases) {
    const std::string path = dir_ / (std::string(what) + ".img");
    test::WriteFile(path, bytes);
    EXPECT_FALSE(Open(path)) << what;
  }
}

TEST_F(FatVolumeTest, AChainThatLoopsEnds) {
  // 1536 bytes fill exactly three 512-byte clusters, so a repeated cluster would show up as extra
  // content.
  std::vector<test::FixtureItem> items = {Dir("FULL"), File("THREE.BIN", std::string(1536, 't'))};
  // 46 files and "." and ".." fill three 512-byte clusters, so no end mark stops the read.
  for (int i = 0; i < 46; ++i) items.push_back(File("FULL/F" + std::to_string(i)));
  const auto image = Build(test::FixtureImage(items));
  {
    RawImage raw(image);
    const std::uint16_t file = raw.Cluster("THREE.BIN");
    // The end of the chain is found before the link is written; afterwards LastCluster would
    // circle without end.
    raw.SetFat(raw.LastCluster(file), file);
    // The size is raised to 1 MiB so that it does not stop the read at 1536 bytes: only noticing
    // the repeated cluster can.
    raw.SetSize("THREE.BIN", 1 << 20);
    const std::uint16_t dir = raw.Cluster("FULL");
    raw.SetFat(raw.LastCluster(dir), dir);
  }
  auto volume = Open(image);
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->Read({}, Name("THREE.BIN"), 1 << 20), std::string(1536, 't'));
  const auto full = volume->List(PathOf({"FULL"}));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), 48u);
  const auto names = Names(*full);
  // Distinct names show that no cluster was listed twice; 48 is 3 clusters * 16 entries.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 48u);
}

TEST_F(FatVolumeTest, DirectoriesThatLeadBackOrAsideAreNotEntered) {
  const auto image = Build(test::FixtureImage({Dir("SUB"), Dir("SUB/SELF"), Dir("SUB/DEEP"),
                                               Dir("SUB/DEEP/UP"), Dir("SUB/ROOTY"), Dir("TWIN"),
                                               Dir("OFFDISK"), File("SUB/DEEP/FILE.TXT")}));
  {
    RawImage raw(image);
    const std::uint16_t sub = raw.Cluster("SUB");
    raw.SetCluster("SELF", sub);  // the directory holding it
    raw.SetCluster("UP", sub);    // the directory above its own
    raw.SetCluster("ROOTY", 0);   // the root
    raw.SetCluster("TWIN", sub);  // a second way to SUB
    raw.SetCluster("OFFDISK", 9999);
  }
  auto volume = Open(image);
  ASSERT_TRUE(volume);
  // The misleading directories are left out of their parent's listing as well. SUB is stored ahead
  // of TWIN and keeps the cluster they share.
  EXPECT_EQ(Names(*volume->List({})), (std::vector<std::string>{"SUB"}));
  EXPECT_EQ(Names(*volume->List(PathOf({"SUB"}))), (std::vector<std::string>{".", "..", "DEEP"}));
  EXPECT_EQ(Names(*volume->List(PathOf({"SUB", "DEEP"}))),
            (std::vector<std::string>{".", "..", "FILE.TXT"}));
  // The same directories are refused when named directly, and so are "." and "..", although
  // listings show them: a path only leads downwards.
  for (const auto& path :
       {PathOf({"SUB", "SELF"}), PathOf({"SUB", "DEEP", "UP"}), PathOf({"SUB", "ROOTY"}),
        PathOf({"TWIN"}), PathOf({"OFFDISK"}), PathOf({"SUB", "."}), PathOf({"SUB", ".."})}) {
    EXPECT_FALSE(volume->List(path));
  }
  // SUB in the root, then ".", ".." and DEEP in SUB, then ".", ".." and FILE.TXT in DEEP.
  EXPECT_EQ(CountAll(*volume), 1 + 3 + 3);
}

// Directories that share the tail of a chain: the one read first keeps it,
// the other ends where it runs into it; a chain that runs into another
// directory's first cluster ends there, whichever is read first.
TEST_F(FatVolumeTest, ADirectoryChainEndsWhereItRunsIntoAnother) {
  // "." and ".." and 46 files fill three 512-byte clusters of each.
  std::vector<test::FixtureItem> items = {Dir("FULL"), Dir("OTHER")};
  for (int i = 0; i < 46; ++i) items.push_back(File("FULL/F" + std::to_string(i)));
  for (int i = 0; i < 46; ++i) items.push_back(File("OTHER/G" + std::to_string(i)));
  const auto clean = Build(test::FixtureImage(items), "clean.img");
  struct Case {
    const char* name;
    bool into_first_cluster;  // else into OTHER's second cluster
    bool full_first;          // FULL is listed before OTHER
    std::size_t full, other;  // entries listed
    const char* full_last;
    const char* other_last;
  };
  // A cluster holds 512 / 32 = 16 entries, so a directory cut after its first one ends at number
  // 13: ".", ".." and 0 to 13. In the third case FULL is read first and goes from its own 16
  // entries into OTHER's second and third clusters, 16 + 32 = 48 ending with G45, and OTHER is
  // left with its first 16. In the others OTHER keeps all 48.
  for (const Case& c : {Case{"into the start", true, true, 16, 48, "F13", "G45"},
                        Case{"into the start, read after", true, false, 16, 48, "F13", "G45"},
                        Case{"into the tail", false, true, 48, 16, "G45", "G13"},
                        Case{"into the tail, read after", false, false, 16, 48, "F13", "G45"}}) {
    const std::string image = dir_ / (std::string(c.name) + ".img");
    // Each case cuts a chain in the image, so each starts from a fresh copy.
    std::filesystem::copy_file(clean, image, std::filesystem::copy_options::overwrite_existing);
    {
      RawImage raw(image);
      const std::uint16_t other = raw.Cluster("OTHER");
      // Redirects the link out of FULL's first cluster. FULL's own second and third clusters are
      // then no longer reached.
      raw.SetFat(raw.Cluster("FULL"), c.into_first_cluster ? other : raw.Fat(other));
    }
    auto volume = Open(image);
    ASSERT_TRUE(volume) << c.name;
    pc::Listing full, other;
    // The order of the two calls is what the case tests, since the volume remembers between
    // listings which directory took a cluster.
    if (c.full_first) full = volume->List(PathOf({"FULL"}));
    other = volume->List(PathOf({"OTHER"}));
    if (!c.full_first) full = volume->List(PathOf({"FULL"}));
    ASSERT_TRUE(full && other) << c.name;
    EXPECT_EQ(full->size(), c.full) << c.name;
    EXPECT_EQ(other->size(), c.other) << c.name;
    EXPECT_EQ(Names(*full).back(), c.full_last) << c.name;
    EXPECT_EQ(Names(*other).back(), c.other_last) << c.name;
  }
}

// Reads from an image up to a budget of bytes, and refuses the rest.
class BudgetSource : public pc::ImageSource {
 public:
  BudgetSource(std::unique_ptr<pc::ImageSource> image, std::uint64_t budget)
      : image_(std::move(image)), left_(budget) {}
  std::uint64_t Size() const override { return image_->Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    // A refused read costs nothing, so a smaller one may still succeed later; spent_ stays set and
    // records that the limit was met.
    if (bytes > left_) {
      spent_ = true;
      return false;
    }
    left_ -= bytes;
    return image_->ReadAt(offset, buffer, bytes);
  }
  bool Spent() const { return spent_; }

 private:
  std::unique_ptr<pc::ImageSource> image_;
  // ReadAt is const in the interface, so the running count has to be mutable.
  mutable std::uint64_t left_;
  mutable bool spent_ = false;
};

// Refuses every read that touches one sector, as a diskette with a damaged
// sector does.
class DamagedSectorSource : public pc::ImageSource {
 public:
  DamagedSectorSource(std::unique_ptr<pc::ImageSource> image, std::uint64_t sector)
      : image_(std::move(image)), from_(sector * 512) {}
  std::uint64_t Size() const override { return image_->Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    // Tests whether two half-open ranges overlap. For sector 19, from_ is 9728: a read of 512
    // bytes at 9216 ends exactly there and passes, while one byte more is refused.
    if (offset < from_ + 512 && offset + bytes > from_) return false;
    return image_->ReadAt(offset, buffer, bytes);
  }

 private:
  std::unique_ptr<pc::ImageSource> image_;
  std::uint64_t from_;
};

// On a 1.44 MB diskette the first FAT takes sectors 1-9, the second 10-18
// and the root 19-32. A damaged sector of the second FAT, which is never
// used, leaves the diskette whole; one of the first FAT or the root leaves it
// read in part or unread.
TEST_F(FatVolumeTest, ADamagedSectorCountsOnlyWhereItIsRead) {
  const auto image = Build(test::FixtureImage({File("A.TXT"), File("B.TXT")}).Size(1440));
  struct Case {
    std::uint64_t sector;
    bool opens;
    bool root_listed;
    bool read_in_part;
  };
  const Case cases[] = {
      {12, true, true, false},
      {19, true, false, true},
      {2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sector " + std::to_string(c.sector));
    auto volume = pc::FatVolume::Open(
        std::make_unique<DamagedSectorSource>(pc::FileSource::Open(image).Take(), c.sector));
    // With the first FAT unreadable there is no volume at all, and the remaining checks do not
    // apply.
    ASSERT_EQ(volume != nullptr, c.opens);
    if (!volume) continue;
    const auto root = volume->List({});
    EXPECT_EQ(root != nullptr, c.root_listed);
    if (root) {
      EXPECT_EQ(Names(*root), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    }
    // Asked after the listing, so that the attempt to read the root has been made.
    EXPECT_EQ(volume->ReadInPart(), c.read_in_part);
  }
}

// A directory starts in every cluster of one chain that fills a FAT16
// volume: read cluster by cluster as each directory's own, it would be read
// some 4,000 times over. Each cluster is read as one directory's only, so a
// walk of every directory reads less than the image holds.
TEST_F(FatVolumeTest, DirectoriesSharingAChainReadEachClusterOnce) {
  const std::string image =
      unchanged_.Watch(test::BuildCraftedImage({65524, false, true}, dir_.path()));
  const std::uint64_t size = std::filesystem::file_size(image);
  auto budget = std::make_unique<BudgetSource>(pc::FileSource::Open(image).Take(), size);
  // The volume takes ownership of the source, so this reference is kept to query it later. It is
  // valid only while the volume lives, hence the assertion before its use.
  const BudgetSource& source = *budget;
  auto volume = pc::FatVolume::Open(std::move(budget));
  ASSERT_TRUE(volume);
  const int entries = CountAll(*volume);
  // Checked apart from the entry count, because a refused read could otherwise pass for a
  // directory that merely cannot be listed.
  EXPECT_FALSE(source.Spent());
  // SUB, and in each directory of 4,096 clusters (the 65,536 entries a
  // directory holds at most) the one entry that starts past them.
  EXPECT_EQ(entries, 16);
}

// A read-only loop device over an image, where the machine allows one.
struct LoopDevice {
  explicit LoopDevice(const std::string& image, const std::string& scratch) {
    // The losetup options ask for a read-only device, the first free one, and its path on standard
    // output, which goes to the scratch file. If the command fails, path stays empty and the test
    // is skipped.
    if (std::system(("losetup -r -f --show " + test::Quote(image) + " > " + test::Quote(scratch) +
                     " 2>/dev/null")
                        .c_str()) != 0) {
      return;
    }
    path = test::FileBytes(scratch);
    // Cuts the trailing newline. For empty output find_last_not_of gives npos, and npos + 1 wraps
    // to 0, so path simply stays empty.
    path.erase(path.find_last_not_of('\n') + 1);
  }
  ~LoopDevice() {
    // Detaches only a device that was actually attached.
    if (!path.empty()) std::system(("losetup -d " + test::Quote(path)).c_str());
  }
  std::string path;
};

TEST_F(FatVolumeTest, ABlockDeviceIsReadLikeAnImage) {
  const auto image =
      unchanged_.Watch(Build(test::FixtureImage({File("ON.DEV", "dev")}).Label("USB")));
  // Declared before the volume, so it is destroyed after it: the volume is gone before the device
  // is detached.
  LoopDevice device(image, dir_ / "loop");
  if (device.path.empty()) GTEST_SKIP() << "no loop device on this machine";
  auto volume = pc::FatVolume::Open(pc::FileSource::Open(device.path).Take());
  ASSERT_TRUE(volume);
  EXPECT_EQ(Names(*volume->List({})), (std::vector<std::string>{"ON.DEV", "USB"}));
  EXPECT_EQ(volume->Read({}, Name("ON.DEV"), 100), "dev");
}

}  // namespace
}  // namespace vep
