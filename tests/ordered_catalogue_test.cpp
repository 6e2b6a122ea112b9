/*
 * Checks that app::OrderedCatalogue hands disks to its CatalogueWriter by number, from 0 up and
 * without gaps, whatever the order or thread in which Put receives them. A Recorder takes the
 * writer's place and notes each path and entry count. Put is given either a finished DiskCatalogue
 * or a DiskReader on an image.
 */
#include "app/ordered_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

// Remembers the disks written, in order.
class Recorder : public app::CatalogueWriter {
 public:
  // The entries come through a callback, so they can be counted only by running it. The vectors
  // have no lock: with several threads calling Put, OrderedCatalogue must let just one Write run
  // at a time.
  void Write(const catalogue::DiskRecord& disk, const catalogue::EachEntry& entries) override {
    int count = 0;
    entries([&](const catalogue::Entry&) { ++count; });
    written.push_back(disk.path);
    entries_written.push_back(count);
  }
  bool Close() override { return true; }
  std::vector<std::string> written;
  std::vector<int> entries_written;
};

catalogue::DiskCatalogue Named(std::size_t n) {
  catalogue::DiskCatalogue d;
  d.disk.path = "disk" + std::to_string(n);
  return d;
}

TEST(OrderedCatalogue, WritesEachDiskOnceEveryDiskBeforeItIsWritten) {
  Recorder recorder;
  app::OrderedCatalogue ordered(recorder);
  ordered.Put(1, Named(1));
  ordered.Put(2, Named(2));
  EXPECT_TRUE(recorder.written.empty()) << "disk 0 is not done";
  ordered.Put(0, Named(0));
  EXPECT_EQ(recorder.written, (std::vector<std::string>{"disk0", "disk1", "disk2"}));
  // Disk 4 counts as present while it is held back for disk 3.
  ordered.Put(4, Named(4));
  EXPECT_TRUE(ordered.Has(4));
  EXPECT_FALSE(ordered.Has(3));
  ordered.Put(3, Named(3));
  // By now disks 3 and 4 are written, so the repeat must be dropped.
  ordered.Put(3, Named(3));
  EXPECT_EQ(recorder.written.size(), 5u) << "a disk put twice is written once";
  EXPECT_EQ(recorder.written.back(), "disk4");
}

TEST(OrderedCatalogue, ThreadsPuttingDisksInAnyOrderGiveTheDisksInTheirOrder) {
  Recorder recorder;
  app::OrderedCatalogue ordered(recorder);
  constexpr std::size_t kDisks = 400;
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Each thread counts down in fours: for t = 1 it puts 397, 393 and so on to 1. The next
      // subtraction wraps the unsigned d to a huge value, which ends the loop. Disk 0 is thread
      // 0's last, so nearly everything has to be held.
      for (std::size_t d = kDisks - 4 + t; d < kDisks; d -= 4) ordered.Put(d, Named(d));
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(recorder.written.size(), kDisks);
  for (std::size_t d = 0; d < kDisks; ++d)
    EXPECT_EQ(recorder.written[d], "disk" + std::to_string(d));
}

// Its entries are held, not read again: its image may be gone by its turn.
TEST(OrderedCatalogue, ADiskReadAheadOfItsTurnIsHeldWithItsEntries) {
  test::TempDir dir;
  const std::string first =
      test::BuildImage(test::FixtureImage({test::File("A.TXT")}), dir.path(), "first.img");
  const std::string ahead = test::BuildImage(
      test::FixtureImage({test::File("A.TXT"), test::Dir("SUB"), test::File("SUB/B.TXT")}),
      dir.path(), "ahead.img");
  Recorder recorder;
  app::OrderedCatalogue ordered(recorder);
  ordered.Put(1, std::make_unique<catalogue::DiskReader>(ahead, catalogue::CatalogueOptions{}));
  EXPECT_TRUE(recorder.written.empty());
  std::filesystem::remove(ahead);
  ordered.Put(0, std::make_unique<catalogue::DiskReader>(first, catalogue::CatalogueOptions{}));
  EXPECT_EQ(recorder.written, (std::vector<std::string>{first, ahead}));
  // Folders count as entries: A.TXT, SUB and SUB/B.TXT make 3.
  EXPECT_EQ(recorder.entries_written, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace vep
