#include "catalogue/shown_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace vep {
namespace {

// Every entry added is found and no other, whatever the count (the buckets
// of the look-up grow with it).
TEST(ShownEntries, FindsExactlyTheEntriesAdded) {
  for (const int count : {0, 1, 2, 3, 1000, 70000, 200000}) {
    catalogue::ShownEntries shown;
    for (int i = 0; i < count; ++i) shown.Add("D" + std::to_string(i % 100), std::to_string(i));
    shown.Sort();
    int found = 0;
    int others = 0;
    for (int i = 0; i < count + 1000; ++i) {
      const bool contained = shown.Contains("D" + std::to_string(i % 100), std::to_string(i));
      (i < count ? found : others) += contained ? 1 : 0;
    }
    EXPECT_EQ(found, count) << count;
    EXPECT_EQ(others, 0) << count;
    EXPECT_FALSE(shown.Contains("D1", "0")) << count << ": in another directory";
  }
}

}  // namespace
}  // namespace vep
