#include "base/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vep {
namespace {

TEST(SideBySide, RunsEveryTaskOnce) {
  for (int jobs : {1, 4, 64}) {
    std::vector<std::atomic<int>> runs(500);
    EXPECT_TRUE(pc::SideBySide(runs.size(), jobs, [&](std::size_t i) { ++runs[i]; }));
    for (const auto& r : runs) EXPECT_EQ(r, 1) << jobs;
  }
}

// Asked to stop, or stopped by an exception, between the tasks of this
// thread: no task is begun after, and the other threads are waited for
// before the answer or the exception comes back.
TEST(SideBySide, StopsWhenAskedOrWhenTheQuestionThrows) {
  struct Stop {};
  constexpr std::size_t kTasks = 100000;
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "throws" : "answers false");
    std::atomic<int> begun{0};
    int asked = 0;
    auto task = [&](std::size_t) {
      ++begun;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    auto go_on = [&] {
      if (++asked < 3) return true;
      if (throws) throw Stop{};
      return false;
    };
    if (throws) {
      EXPECT_THROW(pc::SideBySide(kTasks, 4, task, go_on), Stop);
    } else {
      EXPECT_FALSE(pc::SideBySide(kTasks, 4, task, go_on));
    }
    EXPECT_EQ(asked, 3);
    const int at_return = begun;
    EXPECT_LT(at_return, 10000) << "the tasks went on";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(begun, at_return) << "tasks were begun after the return";
  }
}

}  // namespace
}  // namespace vep
