#include "images/open_image.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "media/open_volume.h"
#include "media/short_name.h"
#include "support/apridisk_writer.h"
#include "support/fixture_image.h"
#include "support/processes.h"
#include "support/root_names.h"
#include "support/spoilt_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::ChildrenOf;
using test::Dir;
using test::File;
using test::Kill;
using test::Quote;
using test::RootNames;

class OpenImageTest : public ::testing::Test {
 protected:
  OpenImageTest() {
    raw_ = test::BuildImage(test::FixtureImage({File("README.TXT", "hello"), Dir("GAMES"),
                                                File("GAMES/CHESS.EXE", std::string(3000, 'c'))})
                                .Size(720)
                                .Label("ARCHIVED"),
                            dir_.path(), "disk.img");
  }
  // Runs a shell command in the test's folder.
  std::string Run(const std::string& command) {
    return test::RunTool("cd " + Quote(dir_.path()) + " && " + command);
  }
  std::string Watched(const std::string& name) { return unchanged_.Watch(dir_ / name); }

  test::TempDir dir_;
  std::string raw_;
  test::UnchangedImages unchanged_;
};

const std::vector<std::string> kRoot = {"README.TXT", "GAMES", "ARCHIVED"};

struct ImageFormat {
  const char* name;
  const char* file;
  const char* make;           // from disk.img in the test's folder
  const char* dsk = nullptr;  // libdsk's type: converted back, it must give disk.img again
};

class ImageFormatTest : public OpenImageTest, public ::testing::WithParamInterface<ImageFormat> {};

TEST_P(ImageFormatTest, HoldsTheDisketteItWasMadeFrom) {
  const ImageFormat& f = GetParam();
  Run(f.make);
  const std::string image = Watched(f.file);
  if (f.dsk) {
    Run(std::string("dsktrans -itype ") + f.dsk + " -otype raw " + f.file + " back.img >/dev/null");
    EXPECT_TRUE(test::FileBytes(dir_ / "back.img") == test::FileBytes(raw_))
        << "dsktrans does not give the image back";
  }
  EXPECT_EQ(RootNames(image), kRoot);
  auto volume = pc::OpenVolume(image);
  ASSERT_TRUE(volume) << volume.Reason();
  EXPECT_EQ(volume->Read({*pc::ToShortName("GAMES")}, *pc::ToShortName("CHESS.EXE"), 1 << 20),
            std::string(3000, 'c'));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, ImageFormatTest,
    ::testing::Values(
        ImageFormat{"ImageDisk", "disk.imd", "dsktrans -otype imd disk.img disk.imd", "imd"},
        ImageFormat{"Ldbs", "disk.ldbs", "dsktrans -otype ldbs disk.img disk.ldbs", "ldbs"},
        ImageFormat{"ExtendedDsk", "disk.dsk", "dsktrans -otype edsk disk.img disk.dsk", "edsk"},
        ImageFormat{"CpcemuDsk", "disk.dsk", "dsktrans -otype dsk disk.img disk.dsk", "dsk"},
        ImageFormat{"Teledisk", "disk.td0", "dsktrans -otype tele disk.img disk.td0", "tele"},
        ImageFormat{"CopyQm", "disk.cqm", "dsktrans -otype qm disk.img disk.cqm", "qm"},
        ImageFormat{"Cfi", "disk.cfi", "dsktrans -otype cfi disk.img disk.cfi", "cfi"},
        ImageFormat{"Gzip", "disk.img.gz", "gzip -k disk.img"},
        ImageFormat{"Xz", "disk.img.xz", "xz -k disk.img"},
        ImageFormat{"Zip", "disk.zip", "zip -q disk.zip disk.img"},
        ImageFormat{"SevenZip", "disk.7z", "bsdtar --format 7zip -cf disk.7z disk.img"},
        ImageFormat{"TarGz", "disk.tar.gz", "bsdtar -czf disk.tar.gz disk.img"},
        ImageFormat{"TarBz2", "disk.tar.bz2", "bsdtar -cjf disk.tar.bz2 disk.img"},
        ImageFormat{"ZipOfImd", "imd.zip",
                    "dsktrans -otype imd disk.img disk.imd >/dev/null && zip -q imd.zip disk.imd"},
        // CFI has no magic number: inside an archive too, its name tells it.
        ImageFormat{"ZipOfCfi", "cfi.zip",
                    "dsktrans -otype cfi disk.img disk.cfi >/dev/null && zip -q cfi.zip disk.cfi"},
        ImageFormat{"ZipWithAReadme", "readme.zip",
                    "echo hello > README && zip -q readme.zip README disk.img"}),
    [](const ::testing::TestParamInfo<ImageFormat>& param) { return param.param.name; });

// A sector an IMD or Teledisk file marks as read with a data error, or as
// holding no data, does not read, as on the diskette it was imaged from; the
// sectors beside it do.
TEST_F(OpenImageTest, ASectorTheImageMarksBadDoesNotRead) {
  const std::string raw = test::FileBytes(raw_);
  const struct {
    test::SectorFormat format;
    const char* name;
  } formats[] = {{test::SectorFormat::kImd, "bad.imd"}, {test::SectorFormat::kTeledisk, "bad.td0"}};
  constexpr std::uint32_t kBad = 20;
  for (const auto& f : formats) {
    for (test::SectorFault fault : {test::SectorFault::kDataError, test::SectorFault::kNoData}) {
      const std::string what =
          std::string(f.name) + (fault == test::SectorFault::kNoData ? " no data" : " data error");
      const std::string path =
          test::BuildImageWithBadSector(raw_, f.format, kBad, fault, dir_.path(), f.name);
      auto image = pc::OpenImage(path);
      ASSERT_TRUE(image) << what << ": " << image.Reason();
      EXPECT_EQ(image->Size(), raw.size()) << what;
      std::string sector(512, '\0');
      EXPECT_FALSE(image->ReadAt(kBad * 512, sector.data(), 512)) << what;
      for (std::uint32_t near : {kBad - 1, kBad + 1}) {
        ASSERT_TRUE(image->ReadAt(near * 512, sector.data(), 512)) << what << " " << near;
        EXPECT_EQ(sector, raw.substr(near * 512, 512)) << what << " " << near;
      }
      std::string three(3 * 512, '\0');
      EXPECT_FALSE(image->ReadAt((kBad - 1) * 512, three.data(), three.size())) << what;
    }
  }
}

TEST_F(OpenImageTest, AnApridiskImageHoldsItsDiskette) {
  // A 720 KB diskette: 2 sides of 9 sectors.
  test::WriteApridisk(raw_, 2, 9, dir_ / "disk.dsk");
  Run("dsktrans -itype apridisk -otype raw disk.dsk back.img >/dev/null");
  EXPECT_TRUE(test::FileBytes(dir_ / "back.img") == test::FileBytes(raw_))
      << "libdsk reads the writer's image as another disk";
  EXPECT_EQ(RootNames(Watched("disk.dsk")), kRoot);
}

TEST_F(OpenImageTest, AnArchiveOfSeveralImagesNamesEachAsArchiveHashMember) {
  test::BuildImage(test::FixtureImage({File("TWO.TXT")}).Label("SECOND"), dir_.path(), "b.img");
  Run("mkdir sub && cp b.img sub/c.img && zip -q games.zip disk.img b.img sub/c.img");
  const std::string games = Watched("games.zip");
  EXPECT_EQ(pc::OpenVolume(games).Reason(),
            "archive holds 3 diskette images; name one as ARCHIVE#MEMBER");
  EXPECT_EQ(RootNames(games + "#disk.img"), kRoot);
  EXPECT_EQ(RootNames(games + "#sub/c.img"), (std::vector<std::string>{"TWO.TXT", "SECOND"}));
  EXPECT_EQ(pc::OpenVolume(games + "#none.img").Reason(), "archive holds no member none.img");
  EXPECT_TRUE(pc::PathExists(games + "#none.img"));
  EXPECT_FALSE(pc::PathExists(dir_ / "missing.zip#disk.img"));
  EXPECT_EQ(
      pc::DisketteNames(games, 4).names,
      (std::vector<std::string>{games + "#disk.img", games + "#b.img", games + "#sub/c.img"}));
  // A file whose own name holds the '#' is that file, not the archive's member.
  Run("cp b.img 'games.zip#disk.img'");
  EXPECT_EQ(RootNames(Watched("games.zip#disk.img")),
            (std::vector<std::string>{"TWO.TXT", "SECOND"}));
}

// An archive inside an archive is opened, and the diskettes inside it are
// disks of their own; an archive one level deeper is refused, as a disk that
// says why.
TEST_F(OpenImageTest, AnArchiveInsideAnArchiveIsOpenedOneLevelDeep) {
  test::BuildImage(test::FixtureImage({File("TWO.TXT")}).Label("SECOND"), dir_.path(), "b.img");
  Run("zip -q inner.zip disk.img b.img && zip -q one.zip b.img && echo hi > README && "
      "bsdtar -czf outer.tgz inner.zip one.zip README && zip -q deep.zip outer.tgz");
  const std::string outer = Watched("outer.tgz");
  const std::string deep = Watched("deep.zip");
  const std::vector<std::string> second = {"TWO.TXT", "SECOND"};
  EXPECT_EQ(RootNames(outer + "#inner.zip#disk.img"), kRoot);
  EXPECT_EQ(RootNames(outer + "#inner.zip#b.img"), second);
  EXPECT_EQ(RootNames(outer + "#one.zip"), second);
  const std::pair<std::string, std::string> refused[] = {
      {outer + "#inner.zip", "archive holds 2 diskette images; name one as ARCHIVE#MEMBER"},
      {outer + "#inner.zip#none.img", "archive holds no member none.img"},
      {outer + "#none.zip#disk.img", "archive holds no member none.zip#disk.img"},
      {deep + "#outer.tgz#inner.zip#disk.img",
       "archive inside an archive inside an archive: inner.zip"},
      {deep + "#outer.tgz#one.zip", "archive inside an archive inside an archive: one.zip"},
  };
  for (const auto& [path, why] : refused) EXPECT_EQ(pc::OpenVolume(path).Reason(), why) << path;

  const pc::DisksAt listed = pc::DisketteNames(outer, 4);
  EXPECT_EQ(listed.names,
            (std::vector<std::string>{outer + "#inner.zip#disk.img", outer + "#inner.zip#b.img",
                                      outer + "#one.zip"}));
  EXPECT_EQ(listed.passed_over, 1) << "README";
  EXPECT_EQ(pc::DisketteNames(deep, 4).names,
            (std::vector<std::string>{deep + "#outer.tgz#inner.zip", deep + "#outer.tgz#one.zip"}));
}

TEST_F(OpenImageTest, AChangedArchiveIsReadAfresh) {
  test::BuildImage(test::FixtureImage({File("TWO.TXT")}).Label("SECOND"), dir_.path(), "b.img");
  Run("zip -q disk.zip disk.img && dsktrans -otype imd disk.img disk.imd >/dev/null");
  EXPECT_EQ(RootNames(dir_ / "disk.zip"), kRoot);
  EXPECT_EQ(RootNames(dir_ / "disk.imd"), kRoot);
  // Another diskette in the same files, as a user would change it.
  Run("rm disk.zip && zip -q disk.zip b.img && dsktrans -otype imd b.img disk.imd >/dev/null");
  EXPECT_EQ(RootNames(dir_ / "disk.zip"), (std::vector<std::string>{"TWO.TXT", "SECOND"}));
  EXPECT_EQ(RootNames(dir_ / "disk.imd"), (std::vector<std::string>{"TWO.TXT", "SECOND"}));
}

TEST_F(OpenImageTest, AnImageThatCrashesLibdskOnlyFailsToOpen) {
  // Found by the fuzzer: libdsk dereferences a null pointer closing it.
  Run("cp " + Quote(std::string(VEP_SOURCE_DIR) + "/tests/data/crashes-libdsk.cqm") + " bad.cqm");
  EXPECT_EQ(pc::OpenVolume(Watched("bad.cqm")).Reason(), "damaged CopyQM image");
}

TEST_F(OpenImageTest, AZipWhoseIndexAndWalkDisagreeOnlyFailsToOpen) {
  // Found by the fuzzer: its index names fewer members than a walk finds, and
  // the diskette the walk found was looked for in the index by the walk's number.
  Run("cp " + Quote(std::string(VEP_SOURCE_DIR) + "/tests/data/index-and-walk-disagree.zip") +
      " odd.zip");
  const auto opened = pc::OpenVolume(Watched("odd.zip"));
  EXPECT_FALSE(opened) << "it holds no readable diskette";
  EXPECT_FALSE(opened.Reason().empty());
}

// Disk images are read as the FAT reader asks, by one process that a damaged
// image may end: the images already open read on.
TEST_F(OpenImageTest, ImagesReadOnWhenADamagedOneEndsTheReader) {
  test::BuildImage(test::FixtureImage({File("BIG.DAT", std::string(500000, 'b'))}).Size(1440),
                   dir_.path(), "big.img");
  Run("dsktrans -otype imd disk.img disk.imd >/dev/null && "
      "dsktrans -otype imd big.img big.imd >/dev/null && cp " +
      Quote(std::string(VEP_SOURCE_DIR) + "/tests/data/crashes-libdsk.cqm") + " bad.cqm");
  auto a = pc::OpenVolume(Watched("disk.imd"));
  auto b = pc::OpenVolume(Watched("big.imd"));
  ASSERT_TRUE(a) << a.Reason();
  ASSERT_TRUE(b) << b.Reason();
  EXPECT_EQ(pc::OpenVolume(Watched("bad.cqm")).Reason(), "damaged CopyQM image");
  // Sectors far beyond those read so far, of two images open at once.
  EXPECT_EQ(b->Read({}, *pc::ToShortName("BIG.DAT"), 1 << 20), std::string(500000, 'b'));
  EXPECT_EQ(a->Read({*pc::ToShortName("GAMES")}, *pc::ToShortName("CHESS.EXE"), 1 << 20),
            std::string(3000, 'c'));
  EXPECT_EQ(RootNames(dir_ / "disk.imd"), kRoot);
}

// The readers may be killed from outside (the OOM killer, a user) between two
// requests: an image open reads on in a new reader, and the next image
// starts one.
TEST_F(OpenImageTest, ImagesReadOnWhenTheirReaderIsKilled) {
  test::BuildImage(test::FixtureImage({File("BIG.DAT", std::string(500000, 'b'))}).Size(1440),
                   dir_.path(), "big.img");
  Run("dsktrans -otype imd disk.img disk.imd >/dev/null && "
      "dsktrans -otype imd big.img big.imd >/dev/null");
  auto big = pc::OpenVolume(Watched("big.imd"));
  ASSERT_TRUE(big) << big.Reason();
  const std::vector<pid_t> readers = ChildrenOf(::getpid());
  ASSERT_FALSE(readers.empty()) << "no reader of images";
  for (pid_t reader : readers) Kill(reader);
  const auto read = big->Read({}, *pc::ToShortName("BIG.DAT"), 1 << 20);
  ASSERT_TRUE(read) << "the open image no longer reads";
  EXPECT_TRUE(*read == std::string(500000, 'b'));
  EXPECT_EQ(RootNames(Watched("disk.imd")), kRoot);
}

// The signals pid blocks, as /proc shows them.
std::string BlockedSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) return line.substr(line.find_last_of("\t ") + 1);
  }
  return "unknown";
}

// A reader blocks no signal, whatever the thread that first opened an image
// blocks: a user's kill reaches it as it would any process.
TEST_F(OpenImageTest, TheReadersBlockNoSignalTheOpeningThreadBlocks) {
  Run("dsktrans -otype imd disk.img disk.imd >/dev/null");
  std::thread([&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
    EXPECT_EQ(RootNames(Watched("disk.imd")), kRoot);
  }).join();
  const std::vector<pid_t> readers = ChildrenOf(::getpid());
  ASSERT_FALSE(readers.empty()) << "no reader of images";
  for (pid_t reader : readers) EXPECT_EQ(BlockedSignals(reader), "0000000000000000") << reader;
}

// The memory copy libdsk reads of an image closed serves a later image, of
// another size or format: nothing of the one before may show through.
TEST_F(OpenImageTest, ImagesOpenedInTurnEachReadTheirOwnDisk) {
  test::BuildImage(
      test::FixtureImage({File("BIG.DAT", std::string(500000, 'b'))}).Size(1440).Label("BIG DISK"),
      dir_.path(), "big.img");
  Run("dsktrans -otype imd disk.img disk.imd >/dev/null && "
      "dsktrans -otype edsk disk.img disk.dsk >/dev/null && "
      "dsktrans -otype imd big.img big.imd >/dev/null");
  const std::vector<std::string> big = {"BIG.DAT", "BIG DISK"};
  const std::pair<const char*, const std::vector<std::string>*> turns[] = {
      {"big.imd", &big},    {"disk.dsk", &kRoot}, {"disk.imd", &kRoot}, {"big.imd", &big},
      {"disk.imd", &kRoot}, {"disk.dsk", &kRoot}, {"disk.imd", &kRoot}, {"big.imd", &big},
  };
  for (const auto& [file, root] : turns) {
    EXPECT_EQ(RootNames(Watched(file)), *root) << file;
  }
  auto volume = pc::OpenVolume(Watched("big.imd"));
  ASSERT_TRUE(volume) << volume.Reason();
  const auto read = volume->Read({}, *pc::ToShortName("BIG.DAT"), 1 << 20);
  ASSERT_TRUE(read);
  EXPECT_TRUE(*read == std::string(500000, 'b'));
}

// Bytes this process has read from files so far.
std::uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// The members of an archive are judged by their heads, and only the one read
// is unpacked: an archive of one diskette among 20 MB of other members reads
// little more than the diskette, however it is opened. (An archive
// compressed as a whole is read through to reach its members.)
TEST_F(OpenImageTest, AnArchiveIsJudgedByTheHeadsOfItsMembers) {
  Run("for i in $(seq 10 29); do head -c 1048576 /dev/urandom > noise$i.bin; done && "
      "zip -q noise.zip noise1*.bin disk.img noise2*.bin && "
      "bsdtar -cf noise.tar noise1*.bin disk.img noise2*.bin");
  for (const char* name : {"noise.zip", "noise.tar"}) {
    const std::string archive = Watched(name);
    std::uint64_t before = BytesRead();
    EXPECT_EQ(RootNames(archive), kRoot) << name;
    EXPECT_LT(BytesRead() - before, 4u << 20) << name << " opened";
    before = BytesRead();
    EXPECT_EQ(pc::DisketteNames(archive, 4).names, std::vector<std::string>{archive}) << name;
    EXPECT_LT(BytesRead() - before, 4u << 20) << name << " listed";
  }
}

TEST_F(OpenImageTest, AnythingButOneDisketteSaysWhatWasFound) {
  Run("echo hello > README && zip -q text.zip README");
  Run("head -c 737280 /dev/zero | tr '\\0' '\\345' > cpm.raw && "
      "dsktrans -itype raw -otype imd cpm.raw cpm.imd >/dev/null");
  Run("head -c 20000 /dev/urandom > noise.img && gzip -k noise.img && "
      "bsdtar -czf noise.tar.gz noise.img");
  Run("printf 'IMD 1.18: broken' > broken.imd");
  // Far larger unpacked than packed, with and without the size in the header.
  // (Zeros would be an empty tar archive.)
  Run("head -c 70000000 /dev/zero | tr '\\0' x | gzip -1 > bomb.img.gz");
  Run("head -c 70000000 /dev/zero > big.img && zip -q bomb.zip big.img && rm big.img");
  const std::pair<const char*, const char*> cases[] = {
      {"text.zip", "archive holds no diskette image"},
      {"cpm.imd", "IMD image of a non-PC disk"},
      {"noise.img", "not a FAT diskette"},
      {"noise.img.gz", "not a FAT diskette"},
      {"noise.tar.gz", "archive holds no diskette image"},
      {"broken.imd", "damaged IMD image"},
      {"bomb.img.gz", "image larger than 64 MB"},
      {"bomb.zip", "image larger than 64 MB"},
  };
  for (const auto& [file, why] : cases) {
    EXPECT_EQ(pc::OpenVolume(Watched(file)).Reason(), why) << file;
    EXPECT_EQ(pc::DisketteNames(dir_ / file, 4).names, std::vector<std::string>{dir_ / file})
        << file;
  }
}

}  // namespace
}  // namespace vep
