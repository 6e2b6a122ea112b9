/*
 * Builds disk images in memory and checks how the images and media code finds FAT volumes in them.
 * The fixture makes two volume images, Partitioned places them behind a partition table, Write
 * stores the result, and Label opens a path and turns the outcome into one string. A path may end
 * in #p and a number to name one partition. The last tests cover an unpartitioned image and
 * unusable table entries.
 */
#include "images/partitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/open_image.h"
#include "media/open_volume.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::File;
using test::FixtureImage;

// Stores value in place, low byte first: 2048 (0x800) becomes 00 08 00 00. The string must already
// reach at + 4.
void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k)
    bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k));
}

struct Part {
  std::uint8_t type;
  std::string bytes;  // a volume's image
};

// A disk image as a partitioning tool leaves it: a master boot record, then
// the partitions one after another from sector 2048.
std::string Partitioned(const std::vector<Part>& parts) {
  std::string disk(2048 * 512, '\0');
  std::uint32_t lba = 2048;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // Entries are 16 bytes each from offset 446, so four fit before the signature at 510.
    const std::size_t entry = 446 + 16 * k;
    disk[entry + 4] = static_cast<char>(parts[k].type);
    // Counts whole sectors, so each image must be a multiple of 512 bytes or later partitions
    // would start off their lba.
    const auto sectors = static_cast<std::uint32_t>(parts[k].bytes.size() / 512);
    PutLe32(disk, entry + 8, lba);
    PutLe32(disk, entry + 12, sectors);
    disk += parts[k].bytes;
    lba += sectors;
  }
  disk[510] = '\x55';
  disk[511] = '\xAA';
  return disk;
}

class PartitionsTest : public ::testing::Test {
 protected:
  PartitionsTest() {
    first_ = test::FileBytes(
        test::BuildImage(FixtureImage({File("ONE.TXT", "one")}).Size(10240, 16).Label("ZIP DISK"),
                         dir_.path(), "one.img"));
    second_ = test::FileBytes(test::BuildImage(
        FixtureImage({File("TWO.TXT", "two")}).Label("SECOND"), dir_.path(), "two.img"));
  }
  std::string Write(const std::vector<Part>& parts) {
    const std::string path = dir_ / "disk.hdd";
    test::WriteFile(path, Partitioned(parts));
    return path;
  }
  // A failure comes back as its reason in parentheses, which keeps it distinct from a volume
  // label.
  std::string Label(const std::string& path) {
    auto volume = pc::OpenVolume(path);
    if (!volume) return "(" + volume.Reason() + ")";
    const auto label = volume->Label();
    return label ? std::string(label->begin(), label->end()) : "";
  }

  test::TempDir dir_;
  std::string first_;
  std::string second_;
};

TEST_F(PartitionsTest, AnImageWithAPartitionTableIsItsFirstFatPartitionTheOthersByNumber) {
  // A partition of another kind (Linux, 0x83) is passed by.
  const std::string disk = Write({{0x83, second_}, {0x06, first_}, {0x01, second_}});
  EXPECT_EQ(Label(disk), "ZIP DISK   ");
  // The number is the table entry's, counted from 1, not a count of FAT partitions.
  EXPECT_EQ(Label(disk + "#p3"), "SECOND     ");
  EXPECT_EQ(Label(disk + "#p1"), "(no FAT partition 1)");
  EXPECT_EQ(pc::DisketteNames(disk, 1).names, (std::vector<std::string>{disk, disk + "#p3"}));
  auto image = pc::OpenImage(disk);
  ASSERT_TRUE(image) << image.Reason();
  EXPECT_EQ(image->Size(), first_.size());
}

TEST_F(PartitionsTest, ADisketteIsNeverTakenForAPartitionTable) {
  // The fixture's constructor left this file in dir_.
  const std::string floppy = dir_ / "two.img";
  EXPECT_TRUE(pc::FatPartitions(*pc::OpenImage(floppy)).empty());
  EXPECT_EQ(pc::DisketteNames(floppy, 1).names, std::vector<std::string>{floppy});
  EXPECT_EQ(Label(floppy), "SECOND     ");
}

TEST_F(PartitionsTest, APartitionPastTheImagesEndOrWithoutAVolumeIsNone) {
  // The second entry has a FAT type but only zeros behind it.
  std::string disk = Partitioned({{0x04, first_}, {0x06, std::string(8 * 512, '\0')}});
  PutLe32(disk, 446 + 8, 1u << 30);  // the first starts far past the end
  test::WriteFile(dir_ / "bad.hdd", disk);
  EXPECT_EQ(Label(dir_ / "bad.hdd"), "(not a FAT diskette)");
  EXPECT_EQ(pc::DisketteNames(dir_ / "bad.hdd", 1).names,
            std::vector<std::string>{dir_ / "bad.hdd"});
}

}  // namespace
}  // namespace vep
