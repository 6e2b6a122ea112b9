#include "program/main_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "program/program.h"
#include "support/fixture_image.h"
#include "support/printer_codes.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

using pc::scan::kDown;

using test::kResetPrinter;
using test::kSkipPerforationOff;
using test::PrinterSetUp;

class MainFlowTest : public ::testing::Test {
 protected:
  void RunToEnd(const std::string& tail = "") {
    program::RunProgram(*t.pc, tail);
    EXPECT_TRUE(t.keys.Exhausted());
  }
  // The closing screen asks for any key.
  void QuitAfterAnyKey() {
    t.keys.Then([this] { EXPECT_EQ(t.Text(23, 27, 28), " PRESS any key to go to DOS "); })
        .Type("x");
  }
  test::TestPc t;
};

TEST_F(MainFlowTest, SizeDriveInformationBackAndQuit) {
  t.keys
      .Then([this] {
        EXPECT_EQ(t.Text(18, 14, 31), "VEP  - Labels for 3.5 in. disks");
        EXPECT_EQ(t.Text(5, 15, 20), " Use CURSOR & ENTER ");
        EXPECT_EQ(t.Text(25, 31, 17), "Press Esc to Quit");
        EXPECT_EQ(t.Text(9, 16, 18), " 2 in. Flat Label ");
        EXPECT_EQ(t.Attr(9, 16), 0x07);  // highlight bar
        EXPECT_EQ(t.Attr(10, 16), 0x78);
        EXPECT_EQ(t.printed, kSkipPerforationOff);
      })
      .Enter()
      .Then([this] {
        EXPECT_EQ(t.Text(5, 33, 23), "  Use CURSOR & ENTER   ");
        EXPECT_EQ(t.Text(11, 34, 20), " Program Information");
        EXPECT_EQ(t.Text(25, 31, 17), "Press F10 to Quit");
        EXPECT_EQ(t.printed, kSkipPerforationOff + PrinterSetUp(16, 12));
      })
      .Ext(kDown)
      .Ext(kDown)
      .Enter()
      .Then([this] {
        EXPECT_EQ(t.Text(5, 18, 10), "This Progr");
        EXPECT_EQ(t.Text(23, 31, 17), "   Press a key   ");
      })
      .Type("a")
      .Then([this] {
        EXPECT_EQ(t.Text(5, 16, 10), "After sele");
        EXPECT_EQ(t.Text(13, 23, 11), "Help & Info");
        EXPECT_EQ(t.Attr(13, 23), 0x74);
      })
      .Type("b")
      .Then([this] {  // back at a fresh drive menu, highlight on A:
        EXPECT_EQ(t.Text(9, 34, 21), " Disk in Drive  A:   ");
        EXPECT_EQ(t.Attr(9, 34), 0x07);
      })
      .Esc()
      .Then([this] {
        EXPECT_EQ(t.Text(6, 36, 15), std::string(15, ' '));
        EXPECT_EQ(t.Text(9, 16, 18), " 2 in. Flat Label ");
      })
      .Ext(kDown)
      .Ext(kDown)
      .Enter()  // 2 7/8 in.: a second set-up, now with the small feed
      .Esc()
      .Esc();
  QuitAfterAnyKey();
  RunToEnd();
  EXPECT_EQ(t.printed,
            kSkipPerforationOff + PrinterSetUp(16, 12) + PrinterSetUp(23, 2) + kResetPrinter);
  EXPECT_TRUE(t.tones.tones.empty());  // sound prompts are off by default
  EXPECT_EQ(t.Row(1), std::string(80, ' '));
  EXPECT_EQ(t.Attr(13, 40), 0x07);
  EXPECT_EQ(t.pc->screen().palette(), pc::TextScreen::kDefaultPalette);
}

TEST(MainFlowPresets, SizeAndDriveFromTheTailSkipTheirMenus) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(
      test::BuildImage(test::FixtureImage({test::File("A.TXT"), test::File("B.TXT")}), dir.path()));
  test::TestPc t(test::TestDrives{image, "", dir.path()});
  t.keys
      .Then([&t] {  // size 3 in an empty frame, drive A, the survey: no key was asked for
        EXPECT_EQ(t.Text(7, 16, 11), " 2 7/8 Wrap");  // the size box, slid aside
        EXPECT_EQ(t.Text(13, 17, 19), "    2 File(s) Found");
        EXPECT_EQ(t.Text(16, 11, 29), "  1,457,664 Total Disk Space ");
        EXPECT_EQ(t.Text(4, 45, 25), "   Use CURSOR & ENTER    ");  // the style menu
      })
      .Esc()  // the drive menu again, now in full: the preset is used up
      .Then([&t] { EXPECT_EQ(t.Text(9, 34, 21), " Disk in Drive  A:   "); })
      .Esc()
      .Then([&t] { EXPECT_EQ(t.Text(9, 16, 18), " 2 in. Flat Label "); })
      .Esc()
      .Type("x");
  program::RunProgram(*t.pc, "/F3A");
  EXPECT_EQ(t.printed.substr(0, 2 + 12), kSkipPerforationOff + PrinterSetUp(23, 12));
}

TEST_F(MainFlowTest, SoundOnPlaysPromptsAndTheClosingSweeps) {
  t.keys.F(5).Esc();  // F5 at the size menu turns sound on
  QuitAfterAnyKey();
  RunToEnd();
  const auto& tones = t.tones.tones;
  ASSERT_GT(tones.size(), 61u);
  std::size_t sweep = 0;
  while (sweep < tones.size() && tones[sweep].hz != 6500) ++sweep;
  ASSERT_LT(sweep + 61, tones.size());
  for (int c = 60; c >= 0; --c) {
    EXPECT_EQ(tones[sweep + static_cast<std::size_t>(60 - c)].hz, 100 * c + 500);
  }
  EXPECT_EQ(tones.back().hz, 125);
  EXPECT_NEAR(tones.back().seconds, 0.02 / 18.2, 1e-9);
}

TEST_F(MainFlowTest, F8AtTheFirstMenuChimesEvenWithSoundOff) {
  t.keys.F(8).F(1).Esc();  // F1 is not live yet: the menu ignores it
  QuitAfterAnyKey();
  RunToEnd();
  ASSERT_FALSE(t.tones.tones.empty());
  EXPECT_NEAR(t.tones.tones[0].hz, 587.33, 0.01);
  EXPECT_NEAR(t.tones.tones[2].hz, 880.0, 0.01);
}

TEST_F(MainFlowTest, F10QuitsFromAnyMenuAndF9Restarts) {
  t.keys
      .F(5)  // sound on ...
      .F(9)  // ... and a restart brings the default back
      .Then([this] { t.tones.tones.clear(); })
      .Enter()
      .F(10);
  QuitAfterAnyKey();
  RunToEnd("/Q");
  EXPECT_TRUE(t.tones.tones.empty());
  // SkipPerforationOff is sent again by the restart.
  EXPECT_EQ(t.printed,
            kSkipPerforationOff + kSkipPerforationOff + PrinterSetUp(16, 12) + kResetPrinter);
}

}  // namespace
}  // namespace vep
