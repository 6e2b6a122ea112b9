#include "pc/open_volume.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "pc/fat_volume.h"
#include "pc/folder_volume.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

TEST(OpenVolume, EachKindOfPathGivesItsVolume) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image =
      unchanged.Watch(test::BuildImage(test::FixtureImage({test::File("A.TXT")}), dir.path()));
  test::WriteFile(dir / "garbage.img", std::string(4096, 'g'));
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

  auto fat = pc::OpenVolume(image);
  EXPECT_TRUE(dynamic_cast<pc::FatVolume*>(fat.get()));
  auto folder = pc::OpenVolume(dir / "folder");
  EXPECT_TRUE(dynamic_cast<pc::FolderVolume*>(folder.get()));
  for (const std::string& empty : {dir / "garbage.img", dir / "fifo", std::string("/dev/null"),
                                   dir / "missing", std::string()}) {
    EXPECT_FALSE(pc::OpenVolume(empty)) << empty;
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
  EXPECT_FALSE(pc::PathExists(dir / "file/below"));
  EXPECT_FALSE(pc::PathExists(dir / "dangling"));
  EXPECT_FALSE(pc::PathExists(""));
}

}  // namespace
}  // namespace vep
