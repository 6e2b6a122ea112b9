#include "images/read_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace pc {
namespace {

std::uint8_t ByteAt(std::uint64_t at) { return static_cast<std::uint8_t>(at * 7 + at / 251); }

struct Call {
  std::uint64_t offset;
  std::size_t bytes;
  bool operator==(const Call&) const = default;
};

// A source that records every read asked of it; a read that takes in the
// byte at bad fails, as a damaged block does.
class RecordedSource : public ImageSource {
 public:
  explicit RecordedSource(std::uint64_t size,
                          std::uint64_t bad = std::numeric_limits<std::uint64_t>::max())
      : size_(size), bad_(bad) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    calls.push_back({offset, bytes});
    if (offset > size_ || bytes > size_ - offset) return false;
    if (bad_ >= offset && bad_ - offset < bytes) return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < bytes; ++i) out[i] = ByteAt(offset + i);
    return true;
  }

  mutable std::vector<Call> calls;

 private:
  std::uint64_t size_;
  std::uint64_t bad_;
};

// A read asked of the layer, and the reads it must ask of the source
// beneath: none when the window holds it.
struct Step {
  const char* name;
  std::uint64_t offset;
  std::size_t bytes;
  std::vector<Call> beneath;
};

class ReadAheadTest : public ::testing::Test {
 protected:
  // Makes each read of steps through a layer with rule over a source of
  // size bytes (bad as RecordedSource takes it), whose first seeded bytes
  // the opening read, checking its bytes and what it asked beneath.
  static void Check(std::uint64_t size, ReadAheadRule rule, const std::vector<Step>& steps,
                    std::uint64_t bad = std::numeric_limits<std::uint64_t>::max(),
                    std::size_t seeded = 0) {
    auto owned = std::make_unique<RecordedSource>(size, bad);
    const RecordedSource& beneath = *owned;
    std::vector<std::uint8_t> first(seeded);
    for (std::size_t i = 0; i < seeded; ++i) first[i] = ByteAt(i);
    const ReadAhead layer(std::move(owned), rule, std::move(first));
    for (const Step& step : steps) {
      beneath.calls.clear();
      std::vector<std::uint8_t> got(step.bytes);
      ASSERT_TRUE(layer.ReadAt(step.offset, got.data(), got.size())) << step.name;
      for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], ByteAt(step.offset + i)) << step.name << " at " << i;
      }
      EXPECT_EQ(beneath.calls, step.beneath) << step.name;
    }
  }
};

// A window that starts at 4 KB and grows to 64 KB, reads up to 8 KB windowed.
constexpr ReadAheadRule kGrowing = {4 * 1024, 64 * 1024, 8 * 1024};

// The window grows while the reads run on past its end, to its largest, and
// starts small again where they jump; large reads are read as asked, and a
// read larger than its window makes the window larger, but not the next one.
TEST_F(ReadAheadTest, TheWindowGrowsWhileReadsRunOnAndStartsSmallWhereTheyJump) {
  const std::uint64_t size = 400 * 1024;
  Check(size, kGrowing,
        {
            {"first sector", 0, 512, {{0, 4096}}},
            {"inside the window", 512, 512, {}},
            {"the window's last bytes", 4000, 96, {}},
            {"across the window's end", 4000, 200, {{4000, 4096}}},
            {"just past its end", 8096, 512, {{8096, 8192}}},
            {"a little past it", 16388, 100, {{16388, 16384}}},
            {"on again", 32782, 100, {{32782, 32768}}},
            {"to the largest", 65550, 100, {{65550, 65536}}},
            {"no larger", 131086, 100, {{131086, 65536}}},
            {"far ahead", 300000, 512, {{300000, 4096}}},
            {"back near the start", 1000, 512, {{1000, 4096}}},
            {"larger than windowed", 2000, 9000, {{2000, 9000}}},
            {"larger than the window", 20000, 6000, {{20000, 6000}}},
            {"just past it", 26000, 100, {{26000, 8192}}},
            {"the image's last bytes", size - 100, 100, {{size - 100, 100}}},
        });
}

TEST_F(ReadAheadTest, ASourceShorterThanAWindowIsReadWhole) {
  Check(1000, kGrowing,
        {
            {"first sector", 0, 512, {{0, 1000}}},
            {"its end", 600, 400, {}},
        });
}

// A fixed window, as a source with blocks of its own asks for.
TEST_F(ReadAheadTest, AFixedWindowNeitherGrowsNorShrinks) {
  const ReadAheadRule fixed = {16 * 1024, 16 * 1024, 16 * 1024};
  Check(100 * 1024, fixed,
        {
            {"first sector", 0, 512, {{0, 16384}}},
            {"just past its end", 16384, 512, {{16384, 16384}}},
            {"a whole window", 40000, 16384, {{40000, 16384}}},
            {"more than a window", 60000, 16385, {{60000, 16385}}},
        });
}

// A raw diskette image: its first window is a sector, so scattered
// directories cost a sector each; the FAT and the root directory, read as
// asked, do not make the window of the directory after them larger.
TEST_F(ReadAheadTest, ARawDisketteIsReadASectorAhead) {
  Check(1474560, kFileReadAhead,
        {
            {"boot sector", 0, 512, {{0, 512}}},
            {"FAT", 512, 4274, {{512, 4274}}},
            {"root directory", 9728, 7168, {{9728, 7168}}},
            {"the first directory after it", 16896, 512, {{16896, 1024}}},
            {"the next one", 17408, 512, {}},
            {"one far on", 47104, 512, {{47104, 512}}},
        });
}

// A source whose opening read its first bytes: they are the first window.
TEST_F(ReadAheadTest, TheBytesTheOpeningReadAreTheFirstWindow) {
  Check(100 * 1024, kGrowing,
        {
            {"first sector", 0, 512, {}},
            {"just past them", 4096, 512, {{4096, 8192}}},
        },
        std::numeric_limits<std::uint64_t>::max(), 4096);
}

// Kept, nothing is read twice: a read is read from its first block not held,
// a window ahead at least, up to the next block held.
TEST_F(ReadAheadTest, KeptBytesAreNeverReadAgain) {
  const ReadAheadRule kept = {2048, 2048, 2048, true};
  Check(20000, kept,
        {
            {"the opening's bytes", 100, 900, {}},
            {"past them", 1000, 100, {{1024, 2048}}},
            {"further on", 4000, 512, {{3584, 2048}}},
            {"back between them", 3100, 512, {{3072, 512}}},
            {"back at the start", 0, 3500, {}},
            {"the image's last bytes", 19900, 100, {{19456, 544}}},
            {"the whole image", 0, 20000, {{5632, 13824}}},
            {"anywhere after", 7000, 3000, {}},
        },
        std::numeric_limits<std::uint64_t>::max(), 1024);
}

// A window that cannot be read whole leaves the read to the source as
// asked: only a read of the bad byte itself fails.
TEST_F(ReadAheadTest, ABadBlockAheadFailsOnlyTheReadsOfIt) {
  const std::uint64_t bad = 9000;
  Check(64 * 1024, kGrowing,
        {
            {"first sector", 0, 512, {{0, 4096}}},
            {"its window holding the bad byte", 4096, 512, {{4096, 8192}, {4096, 512}}},
            {"past it, after no window", 12288, 512, {{12288, 4096}}},
        },
        bad);
  auto owned = std::make_unique<RecordedSource>(64 * 1024, bad);
  const RecordedSource& beneath = *owned;
  const ReadAhead layer(std::move(owned), kGrowing);
  std::vector<std::uint8_t> got(512);
  ASSERT_TRUE(layer.ReadAt(8000, got.data(), got.size()));
  EXPECT_EQ(beneath.calls, (std::vector<Call>{{8000, 4096}, {8000, 512}}));
  EXPECT_EQ(got[511], ByteAt(8511));
  EXPECT_FALSE(layer.ReadAt(8800, got.data(), got.size()));
  // Nothing is kept of a window that failed: the next read asks again.
  beneath.calls.clear();
  ASSERT_TRUE(layer.ReadAt(8000, got.data(), 100));
  EXPECT_EQ(beneath.calls, (std::vector<Call>{{8000, 4096}, {8000, 100}}));
}

TEST_F(ReadAheadTest, ReadsPastTheEndFailWithoutAskingTheSource) {
  auto owned = std::make_unique<RecordedSource>(5000);
  const RecordedSource& beneath = *owned;
  const ReadAhead layer(std::move(owned), kFileReadAhead);
  std::vector<std::uint8_t> got(512);
  EXPECT_FALSE(layer.ReadAt(5000, got.data(), 1));
  EXPECT_FALSE(layer.ReadAt(4600, got.data(), got.size()));
  EXPECT_FALSE(layer.ReadAt(std::numeric_limits<std::uint64_t>::max(), got.data(), 2));
  EXPECT_TRUE(layer.ReadAt(5000, got.data(), 0));
  EXPECT_TRUE(beneath.calls.empty());
}

}  // namespace
}  // namespace pc
