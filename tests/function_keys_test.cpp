/*
 * Runs the function key handlers against a test run and checks what each leaves behind: the
 * changed setting, the field drawn in row 23 or 24, the palette, and the cursor and colours. Most
 * cases call a handler directly; the last one goes through the key traps. The fixture starts in
 * CGA or, through the derived class, in mono.
 */
#include "program/function_keys.h"

#include <gtest/gtest.h>

#include "support/test_run.h"

namespace vep {
namespace {

class FunctionKeysTest : public ::testing::Test {
 protected:
  explicit FunctionKeysTest(bool mono = false) : r(mono) {
    r.run.entry.FieldFg = 8;
    r.run.entry.FieldBg = 7;
    r.run.settings.DisplayMode = mono ? ScreenMode::kMono : ScreenMode::kCga;
    r.run.screen().Color(2, 5);
    r.run.screen().Locate(10, 20);
  }
  std::string Field(int row, int col, int n) { return r.t.Text(row, col, n); }
  // The cursor returns to where the constructor put it, but the colours become the entry's field
  // colours, 8 on 7, not the 2 on 5 that were set before the handler ran.
  void ExpectRestored() {
    EXPECT_EQ(r.run.screen().Row(), 10);
    EXPECT_EQ(r.run.screen().Column(), 20);
    EXPECT_EQ(r.run.screen().Fg(), 8);
    EXPECT_EQ(r.run.screen().Bg(), 7);
  }
  std::uint8_t Palette(int reg) { return r.run.screen().palette()[static_cast<std::size_t>(reg)]; }
  test::TestRun r;
};

TEST_F(FunctionKeysTest, SoundTogglesTwiceBackToItsFirstValue) {
  program::ToggleSound(r.run);
  // The trailing blank pads the text to nine characters, so that it covers the whole of "Sound
  // Off".
  EXPECT_EQ(Field(24, 10, 9), "Sound On ");
  // Foreground 7 in the low four bits, background 1 above them.
  EXPECT_EQ(r.t.Attr(24, 10), 0x17);
  program::ToggleSound(r.run);
  EXPECT_EQ(Field(24, 10, 9), "Sound Off");
  EXPECT_FALSE(r.run.settings.SoundPrompts);
  ExpectRestored();
}

TEST_F(FunctionKeysTest, EdgeAndSortFields) {
  program::ToggleEdgeTitle(r.run);
  program::ToggleSort(r.run);
  EXPECT_EQ(Field(24, 65, 8), "Edge Off");
  EXPECT_EQ(Field(23, 65, 8), "Sort Off");
  EXPECT_FALSE(r.run.settings.EdgeTitle);
  EXPECT_FALSE(r.run.settings.SortFiles);
  ExpectRestored();
}

TEST_F(FunctionKeysTest, StatusShowsEveryFieldAndChangesNothing) {
  Settings before = r.run.settings;
  program::ShowStatus(r.run);
  EXPECT_EQ(Field(24, 10, 9), "Sound Off");
  EXPECT_EQ(Field(23, 10, 10), "CGA Colors");
  EXPECT_EQ(Field(24, 65, 8), "Edge On ");
  EXPECT_EQ(Field(23, 65, 8), "Sort On ");
  EXPECT_EQ(r.run.settings.SoundPrompts, before.SoundPrompts);
  EXPECT_EQ(r.run.settings.DisplayMode, before.DisplayMode);
  ExpectRestored();
}

// EGA and mono are each entered from CGA and left to CGA; there is no direct step between them.
TEST_F(FunctionKeysTest, CgaIsTheHubOfTheDisplayModes) {
  program::ToggleEgaColours(r.run);
  EXPECT_EQ(Field(23, 10, 10), "EGA Colors");
  EXPECT_EQ(r.run.settings.DisplayMode, ScreenMode::kEga);
  EXPECT_EQ(Palette(1), 20);
  EXPECT_EQ(Palette(6), 54);
  // Marks the field, so that a handler that drew even the same text again would be noticed, then
  // puts the cursor back for ExpectRestored.
  r.run.screen().Locate(23, 10);
  r.run.screen().Print("xxxxxxxxxx");
  r.run.screen().Locate(10, 20);
  program::ToggleMonochrome(r.run);  // inert in EGA
  EXPECT_EQ(Field(23, 10, 10), "xxxxxxxxxx");
  EXPECT_EQ(r.run.settings.DisplayMode, ScreenMode::kEga);
  program::ToggleEgaColours(r.run);
  EXPECT_EQ(Field(23, 10, 10), "CGA Colors");
  EXPECT_EQ(r.run.screen().palette(), pc::TextScreen::kDefaultPalette);
  program::ToggleMonochrome(r.run);
  EXPECT_EQ(Field(23, 10, 10), "Monochrome");
  EXPECT_EQ(Palette(3), 7);
  EXPECT_EQ(Palette(14), 15);
  EXPECT_EQ(Palette(2), 2);  // registers not in the palette stay
  ExpectRestored();
}

class MonoFunctionKeysTest : public FunctionKeysTest {
 protected:
  MonoFunctionKeysTest() : FunctionKeysTest(true) {}
};

TEST_F(MonoFunctionKeysTest, F4DoesNothingAndF3SwitchesToCga) {
  program::ToggleEgaColours(r.run);
  EXPECT_EQ(Field(23, 10, 10), std::string(10, ' '));
  // A handler that draws would leave the entry's 8 here; the constructor's 2 shows that this one
  // returned before setting colours.
  EXPECT_EQ(r.run.screen().Fg(), 2);  // not even the colours are touched
  program::ToggleMonochrome(r.run);
  EXPECT_EQ(Field(23, 10, 10), "CGA Colors");
  EXPECT_EQ(r.run.settings.DisplayMode, ScreenMode::kCga);
}

TEST_F(MonoFunctionKeysTest, StatusInMonoSetsTheMonoPaletteAgain) {
  program::ShowStatus(r.run);
  EXPECT_EQ(Field(23, 10, 10), "Monochrome");
  EXPECT_EQ(Palette(14), 15);
  EXPECT_EQ(Palette(1), 0);
}

TEST_F(FunctionKeysTest, ArmedKeysRunTheirHandlersThroughTheTraps) {
  program::ArmFunctionKeys(r.run);
  r.keys().Inject(pc::Key::Extended(pc::scan::F(5)));
  // The handler runs within this step, turning sound prompts from off to on.
  r.run.pc.Step();
  EXPECT_TRUE(r.run.settings.SoundPrompts);
  for (int key = 2; key <= 10; ++key) EXPECT_TRUE(r.run.pc.traps().IsEnabled(key)) << key;
  EXPECT_FALSE(r.run.pc.traps().IsEnabled(1));
}

}  // namespace
}  // namespace vep
