/*
 * Answers the printer setup questions with scripted keys and checks the settings they leave. The
 * keys are queued before SpecialSetups is called, so they must stand in the order of the
 * questions, and a Then hook looks at the screen at its place among them. The printer type the
 * fixture starts with is asked about graphics alone; kLq is also asked for three colours and a
 * confirmation.
 */
#include "label/colour_setup.h"

#include <gtest/gtest.h>

#include "program/startup.h"
#include "support/test_run.h"
#include "ui/toolkit.h"

namespace vep {
namespace {

using pc::scan::kDown;

class SpecialSetupsTest : public ::testing::Test {
 protected:
  SpecialSetupsTest() {
    program::LoadTables(r.run);
    ui::ScrnSave(r.run, 1, 1, 25, 80, r.run.StartScreen);
  }
  // Entries count from 1 and a menu starts on its first, so Pick(3) queues Down, Down, Enter.
  void Pick(int entry) {
    for (int i = 1; i < entry; ++i) r.keys().Ext(kDown);
    r.keys().Enter();
  }
  test::TestRun r;
};

TEST_F(SpecialSetupsTest, FxAsksOnlyAboutGraphics) {
  r.run.settings.RuleChar = '-';
  r.keys()
      .Then([this] {
        EXPECT_EQ(r.t.Text(6, 16, 43), "Does your printer do the extended graphics?");
        EXPECT_EQ(r.t.Attr(6, 16), 0x71);
      })
      .Type("y");
  label::SpecialSetups(r.run);
  EXPECT_EQ(r.run.settings.RuleChar, 196);
  EXPECT_EQ(r.run.settings.SeparatorChar, 179);
  EXPECT_EQ(r.t.Text(6, 16, 4), std::string(4, ' '));  // the drive menu's screen is back
}

TEST_F(SpecialSetupsTest, NoGivesThePlainPairAndEscChangesNothing) {
  r.keys().Enter();  // the default N
  label::SpecialSetups(r.run);
  EXPECT_EQ(r.run.settings.RuleChar, '-');
  EXPECT_EQ(r.run.settings.SeparatorChar, '|');
  r.keys().Esc();
  // The first run left '-' here, which a second No would leave as well; 196 tells Esc apart from
  // No.
  r.run.settings.RuleChar = 196;
  label::SpecialSetups(r.run);
  EXPECT_EQ(r.run.settings.RuleChar, 196);
}

TEST_F(SpecialSetupsTest, LqAsksThreeColoursUntilConfirmed) {
  r.run.settings.PrinterType = kLq;
  r.keys().Type("y");
  Pick(2);  // logo red
  Pick(3);  // title blue
  Pick(7);  // rest green
  r.keys()
      .Then([this] {
        EXPECT_EQ(r.t.Text(8, 50, 8), " Red    ");
        EXPECT_EQ(r.t.Text(10, 50, 8), " Blue   ");
        EXPECT_EQ(r.t.Text(12, 50, 8), " Green  ");
        EXPECT_EQ(r.t.Attr(12, 50), 0x74);
        EXPECT_EQ(r.t.Text(16, 16, 35), "Are the colors shown what you want?");
      })
      .Type("n");
  Pick(1);         // the menus start on Black again
  r.keys().Esc();  // Esc keeps the colour chosen before
  Pick(5);
  r.keys().Enter();  // the default Y
  label::SpecialSetups(r.run);
  // A colour is the menu entry less one: entry 1 gives 0 and entry 5 gives 4. The title's 2 is
  // entry 3 of the first round, which Esc kept.
  EXPECT_EQ(r.run.settings.LogoColour, 0);
  EXPECT_EQ(r.run.settings.TitleColour, 2);
  EXPECT_EQ(r.run.settings.RestColour, 4);
}

TEST_F(SpecialSetupsTest, SoundOnBeepsForEveryQuestion) {
  r.run.settings.PrinterType = kLq;
  r.run.settings.SoundPrompts = true;
  r.keys().Type("y");
  Pick(1);
  Pick(1);
  Pick(1);
  r.keys().Enter();
  label::SpecialSetups(r.run);
  int beeps = 0;
  // The comparison adds 1 for a tone of 2500 Hz and 0 for another, so other tones do not disturb
  // the count.
  for (const pc::Tone& tone : r.t.tones.tones) beeps += tone.hz == 2500;
  EXPECT_EQ(beeps, 4);  // graphics, title, rest and the confirmation
}

}  // namespace
}  // namespace vep
