/*
 * Turns paths into volumes and checks what comes back. Image files, folders, FIFOs, devices and
 * missing paths go to pc::OpenVolume, whose result tests false and carries a Reason() when nothing
 * could be opened, or leads on to List, Read and ReadInPart. PathExists and DisksAtPath are then
 * put to similar paths, as they answer before a volume is opened. Each test fills a TempDir of its
 * own, so no test leans on files left by another.
 */
#include "media/open_volume.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "media/fat_volume.h"
#include "media/folder_volume.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

TEST(OpenVolume, EachKindOfPathGivesItsVolume) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image =
      unchanged.Watch(test::BuildImage(test::FixtureImage({test::File("A.TXT")}), dir.path()));
  // Long enough to hold a 512-byte boot sector, but with the letter g where its signature would
  // stand.
  test::WriteFile(dir / "garbage.img", std::string(4096, 'g'));
  std::filesystem::create_directory(dir / "folder");
  // Nothing opens this FIFO for writing, so a blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

  auto fat = pc::OpenVolume(image);
  // A null pointer casts to null, so this catches both a path that did not open and one that
  // opened as the wrong kind.
  EXPECT_TRUE(dynamic_cast<pc::FatVolume*>(fat.get()));
  auto folder = pc::OpenVolume(dir / "folder");
  EXPECT_TRUE(dynamic_cast<pc::FolderVolume*>(folder.get()));
  for (const std::string& empty : {dir / "garbage.img", dir / "fifo", std::string("/dev/null"),
                                   dir / "missing", std::string()}) {
    EXPECT_FALSE(pc::OpenVolume(empty)) << empty;
  }
}

TEST(OpenVolume, AFailureSaysWhy) {
  test::TempDir dir;
  test::WriteFile(dir / "garbage.img", std::string(4096, 'g'));
  test::WriteFile(dir / "empty.img", "");
  test::WriteFile(dir / "locked.img", std::string(4096, 'g'));
  std::filesystem::permissions(dir / "locked.img", std::filesystem::perms::none);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  const std::string fat32 =
      test::BuildImage(test::FixtureImage().Size(40000, 32), dir.path(), "fat32.img");
  // Reasons are compared word for word: a change of wording in OpenVolume has to be made here too.
  const std::pair<std::string, std::string> cases[] = {
      {fat32, "FAT32 volume, not a diskette"},
      {dir / "garbage.img", "not a FAT diskette"},
      {dir / "empty.img", "not a FAT diskette"},
      {dir / "fifo", "not a diskette image, device or folder"},
      {"/dev/null", "not a diskette image, device or folder"},
      {dir / "missing", "cannot open: no such file or directory"},
      {"", "no diskette given"},
  };
  for (const auto& [path, why] : cases) EXPECT_EQ(pc::OpenVolume(path).Reason(), why) << path;
  // Root reads any file; elsewhere the locked one cannot be opened.
  if (::geteuid() != 0) {
    EXPECT_EQ(pc::OpenVolume(dir / "locked.img").Reason(), "cannot open: permission denied");
  }
  const std::string image = test::BuildImage(test::FixtureImage(), dir.path());
  // Success leaves the reason empty.
  EXPECT_EQ(pc::OpenVolume(image).Reason(), "");
}

// Imaging tools trim an image's unused last sectors: such an image is read
// as far as it goes, the missing sectors unreadable, as mdir reads it. An
// image without its FATs and root directory, or one whose boot sector is not
// signed, still is no diskette.
TEST(OpenVolume, AnImageCutShortIsReadAsFarAsItGoes) {
  test::TempDir dir;
  const std::string whole = test::FileBytes(
      test::BuildImage(test::FixtureImage({test::File("SMALL.TXT", "small"),
                                           test::File("BIG.BIN", std::string(1200000, 'b')),
                                           test::Dir("SUB"), test::File("SUB/AFTER.TXT", "after")}),
                       dir.path()));
  const std::string cut = dir / "cut.img";
  // BIG.BIN alone has 1,200,000 bytes, more than the 1,000,000 kept, so it loses data wherever its
  // clusters lie.
  test::WriteFile(cut, whole.substr(0, 1000000));
  auto volume = pc::OpenVolume(cut);
  ASSERT_TRUE(volume) << volume.Reason();
  const auto root = volume->List({});
  ASSERT_TRUE(root);
  std::vector<std::string> names;
  // Names are the raw eleven bytes of a directory entry, eight of name and three of extension,
  // padded with spaces and without a dot; SUB is thus followed by eight spaces.
  for (const pc::DirEntry& e : *root) names.emplace_back(e.name.begin(), e.name.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SMALL   TXT", "BIG     BIN", "SUB        "}));
  EXPECT_EQ(volume->Read({}, pc::ShortName{'S', 'M', 'A', 'L', 'L', ' ', ' ', ' ', 'T', 'X', 'T'},
                         1 << 20),
            "small");
  // 1 << 21 is 2,097,152, above the size of BIG.BIN, while the 1 << 20 used for SMALL.TXT would
  // lie below it; size cannot be what stops this read.
  EXPECT_FALSE(volume->Read(
      {}, pc::ShortName{'B', 'I', 'G', ' ', ' ', ' ', ' ', ' ', 'B', 'I', 'N'}, 1 << 21))
      << "its last clusters are gone";
  EXPECT_TRUE(volume->ReadInPart());
  test::WriteFile(dir / "whole.img", whole);
  auto whole_volume = pc::OpenVolume(dir / "whole.img");
  ASSERT_TRUE(whole_volume && whole_volume->List({}));
  EXPECT_FALSE(whole_volume->ReadInPart());

  std::string unsigned_boot = whole.substr(0, 1000000);
  // Offset 510 is the first of the two signature bytes that end a boot sector. Nothing else
  // differs from the cut image accepted above.
  unsigned_boot[510] = 0;
  // 33 * 512 - 1 is 16,895 bytes, one short of 33 whole sectors: a root directory missing a single
  // byte is enough for a refusal.
  const std::pair<std::string, std::string> refused[] = {
      {whole.substr(0, 33 * 512 - 1), "no root directory"},
      {unsigned_boot, "an unsigned boot sector"},
  };
  for (const auto& [bytes, what] : refused) {
    test::WriteFile(dir / "refused.img", bytes);
    EXPECT_EQ(pc::OpenVolume(dir / "refused.img").Reason(), "not a FAT diskette") << what;
  }
}

TEST(OpenVolume, PathExistsTellsAMissingPathFromAnUnreadableOne) {
  test::TempDir dir;
  test::WriteFile(dir / "file", "");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_TRUE(pc::PathExists(dir / "file"));
  EXPECT_TRUE(pc::PathExists(dir.path()));
  EXPECT_TRUE(pc::PathExists("/dev/null"));
  EXPECT_FALSE(pc::PathExists(dir / "missing"));
  // Going through a regular file fails with ENOTDIR instead of ENOENT, and must count as missing
  // too.
  EXPECT_FALSE(pc::PathExists(dir / "file/below"));
  // The link itself is there, but links are followed and its target is not.
  EXPECT_FALSE(pc::PathExists(dir / "dangling"));
  EXPECT_FALSE(pc::PathExists(""));
}

// The batch's one look at each disk it is given: a FIFO opened to be judged
// would wait for a writer for ever.
TEST(OpenVolume, DisksAtPathLooksIntoRegularFilesOnly) {
  test::TempDir dir;
  const std::string image = test::BuildImage(test::FixtureImage(), dir.path());
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  for (const std::string& one : {image, dir / "folder", dir / "fifo", std::string("/dev/null")}) {
    const std::optional<pc::DisksAt> disks = pc::DisksAtPath(one, 1);
    ASSERT_TRUE(disks) << one;
    // The path comes back unchanged as the only name, even for the empty folder, which counts as
    // one disk itself.
    EXPECT_EQ(disks->names, std::vector<std::string>{one});
    EXPECT_EQ(disks->passed_over, 0) << one;
  }
  // A missing path gives no value at all, which a caller can tell from a list without names.
  for (const std::string& none : {dir / "missing", dir / "dangling", std::string()}) {
    EXPECT_EQ(pc::DisksAtPath(none, 1), std::nullopt) << none;
  }
}

}  // namespace
}  // namespace vep
