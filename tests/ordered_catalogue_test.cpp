#include "app/ordered_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vep {
namespace {

// Remembers the disks written, in order.
class Recorder : public app::CatalogueWriter {
 public:
  void Write(const catalogue::DiskCatalogue& disk) override { written.push_back(disk.disk.path); }
  bool Close() override { return true; }
  std::vector<std::string> written;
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
  ordered.Put(4, Named(4));
  EXPECT_TRUE(ordered.Has(4));
  EXPECT_FALSE(ordered.Has(3));
  ordered.Put(3, Named(3));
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
      for (std::size_t d = kDisks - 4 + t; d < kDisks; d -= 4) ordered.Put(d, Named(d));
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(recorder.written.size(), kDisks);
  for (std::size_t d = 0; d < kDisks; ++d)
    EXPECT_EQ(recorder.written[d], "disk" + std::to_string(d));
}

}  // namespace
}  // namespace vep
