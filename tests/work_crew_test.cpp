#include "base/work_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vep {
namespace {

TEST(WorkCrew, EveryPieceRunsOnceInEveryRun) {
  pc::WorkCrew crew(3);
  for (const std::size_t count : {1u, 2u, 7u, 40u}) {
    std::vector<std::atomic<int>> runs(count);
    crew.Run(count, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << count << " pieces, " << i;
  }
}

TEST(WorkCrew, WhatAPieceThrowsReachesTheRunAndTheCrewWorksOn) {
  pc::WorkCrew crew(2);
  std::atomic<int> done{0};
  EXPECT_THROW(crew.Run(5,
                        [&](std::size_t i) {
                          if (i == 3) throw std::runtime_error("piece 3");
                          ++done;
                        }),
               std::runtime_error);
  EXPECT_EQ(done, 4) << "the other pieces still ran";
  done = 0;
  crew.Run(4, [&](std::size_t) { ++done; });
  EXPECT_EQ(done, 4);
}

// Whether two pieces of a run were at work at the same time: each waits a
// while for the other to start.
bool PiecesRanSideBySide(pc::WorkCrew& crew) {
  std::atomic<int> started{0};
  std::atomic<bool> together{true};
  crew.Run(2, [&](std::size_t) {
    ++started;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (started < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    if (started < 2) together = false;
  });
  return together;
}

// The crew's threads take part whether the run comes while they are still
// awake from the last one or after they have gone to sleep.
TEST(WorkCrew, ThreadsAwakeOrAsleepTakeTheirPieces) {
  pc::WorkCrew crew(1);
  EXPECT_TRUE(PiecesRanSideBySide(crew)) << "the first run";
  EXPECT_TRUE(PiecesRanSideBySide(crew)) << "straight after";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(PiecesRanSideBySide(crew)) << "after a pause";
}

}  // namespace
}  // namespace vep
