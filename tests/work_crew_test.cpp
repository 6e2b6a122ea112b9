#include "base/work_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

}  // namespace
}  // namespace vep
