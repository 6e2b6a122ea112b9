#include "app/batch_answers.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "pc/pc.h"
#include "program/program.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

// A batch's keyboard never gives a key. A question left to the screen, here
// the size menu of a program with no answers of the batch's, is an error at
// once, not a batch that waits for ever.
TEST(BatchKeys, AQuestionTheBatchDoesNotAnswerIsAnErrorNotAWait) {
  test::TempDir home;
  pc::VirtualClock clock({1988, 3, 15}, std::numeric_limits<double>::infinity());
  app::BatchKeys keys(clock);
  pc::NullDisplay display;
  pc::SilentSpeaker silence;
  std::string printed;
  pc::Pc pc(pc::Devices{clock, keys, display, silence,
                        std::make_unique<test::CapturePrinter>(&printed), false, "", "",
                        home.path()});
  EXPECT_THROW(program::RunProgram(pc, ""), std::logic_error);
  EXPECT_FALSE(printed.empty()) << "start-up ran up to the question";
}

// No key ever comes, so a pause passes on the part's clock in one wait, and a
// wait without end is left to the caller, which finds the question unanswered.
TEST(BatchKeys, APausePassesInOneWait) {
  pc::VirtualClock clock({1988, 3, 15}, std::numeric_limits<double>::infinity());
  app::BatchKeys keys(clock);
  EXPECT_TRUE(keys.Await(2.5));
  EXPECT_DOUBLE_EQ(clock.Now(), 2.5);
  EXPECT_FALSE(keys.Await(std::numeric_limits<double>::infinity()));
  EXPECT_DOUBLE_EQ(clock.Now(), 2.5);
}

}  // namespace
}  // namespace vep
