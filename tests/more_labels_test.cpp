/*
 * Plays typed answers to the questions asked after printing and checks where each leads: the same
 * disk, a different one, back, or quit. The keys are queued before AskMoreLabels is called, which
 * then takes them as it asks. The tests also look at what it leaves behind on the screen, in the
 * help key's trap and in the tones.
 */
#include "program/more_labels.h"

#include <gtest/gtest.h>

#include "run/function_key_numbers.h"
#include "support/test_run.h"

namespace vep {
namespace {

using program::MoreLabels;

class MoreLabelsTest : public ::testing::Test {
 protected:
  MoreLabelsTest() {
    r.run.entry.FieldFg = 7;
    r.run.entry.FieldBg = 1;
    // The help key starts out live, so the Esc test can see it being switched off.
    r.run.pc.traps().Arm(kHelpKey, [] {});
    r.run.pc.traps().Enable(kHelpKey);
    for (int c = 41; c <= 70; ++c) r.run.screen().At(2, c).ch = 'x';
  }
  test::TestRun r;
};

TEST_F(MoreLabelsTest, AnswersLeadWhereTheySay) {
  struct Case {
    const char* keys;
    MoreLabels result;
  } cases[] = {{"\r\r", MoreLabels::kQuit},
               {"y", MoreLabels::kSameDisk},
               {"ny", MoreLabels::kDifferentDisk},
               {"nn", MoreLabels::kQuit}};
  // All cases share one run: the blanks checked below come from the third, the question and its
  // "N" from the last.
  for (const Case& c : cases) {
    r.keys().Type(c.keys);
    EXPECT_EQ(program::AskMoreLabels(r.run), c.result) << c.keys;
  }
  EXPECT_EQ(r.t.Text(2, 41, 30), std::string(30, ' '));  // blanked by the different disk
  EXPECT_EQ(r.t.Text(17, 15, 52), "Would you like to print Labels for a different disk ");
  EXPECT_EQ(r.t.Text(17, 67, 1), "N");
  EXPECT_EQ(r.t.Attr(17, 67), 0x34);
}

TEST_F(MoreLabelsTest, UpAtTheSecondQuestionAsksTheFirstAgain) {
  // Without the Up key, "n" and "y" would mean a different disk, as in the third case above.
  r.keys().Type("n").Ext(pc::scan::kUp).Type("y");
  EXPECT_EQ(program::AskMoreLabels(r.run), MoreLabels::kSameDisk);
}

TEST_F(MoreLabelsTest, EscGoesBackAndSwitchesHelpOff) {
  r.keys().Type("n").Esc();
  EXPECT_EQ(program::AskMoreLabels(r.run), MoreLabels::kBack);
  EXPECT_FALSE(r.run.pc.traps().IsEnabled(kHelpKey));
}

TEST_F(MoreLabelsTest, QuittingWithSoundEndsWithALowTone) {
  r.run.settings.SoundPrompts = true;
  r.keys().Enter().Enter();
  EXPECT_EQ(program::AskMoreLabels(r.run), MoreLabels::kQuit);
  // Guards the call to back(), which is undefined on an empty list.
  ASSERT_FALSE(r.t.tones.tones.empty());
  EXPECT_EQ(r.t.tones.tones.back().hz, 55);
}

}  // namespace
}  // namespace vep
