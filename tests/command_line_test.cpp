/*
 * Gives ReadCommandLine one command tail at a time and compares the settings it leaves, field by
 * field. A row of the table holds a tail and the values expected from it, and becomes a test of
 * its own with a name made from the tail.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include "support/test_run.h"

namespace vep {
namespace {

struct Expect {
  const char* tail;
  int printer;
  char rule;
  char separator;
  bool sound;
  // The letter after the drive switches these two: U turns off both, X sorting and Z stacking.
  bool sort;
  bool stack;
  // In the rows that turn sound off, the size is the digit less five: /F7 gives 2 and /Q5A gives
  // 0.
  int size;
  const char* drive;
  // The digit 9 in /F1AX9 ends as style 7.
  int style;
};

class CommandLine : public ::testing::TestWithParam<Expect> {};

TEST_P(CommandLine, SetsWhatTheTailSays) {
  const Expect& e = GetParam();
  test::TestRun r;
  r.run.command_tail = e.tail;
  r.run.settings.SoundPrompts = true;  // shows where the tail turns sound off
  program::ReadCommandLine(r.run);
  const Settings& s = r.run.settings;
  EXPECT_EQ(s.PrinterType, e.printer);
  // The setting is an unsigned byte. Without the cast a signed '\xC4' would compare as -60 and not
  // as 196.
  EXPECT_EQ(s.RuleChar, static_cast<std::uint8_t>(e.rule));
  EXPECT_EQ(s.SeparatorChar, static_cast<std::uint8_t>(e.separator));
  EXPECT_EQ(s.SoundPrompts, e.sound);
  EXPECT_EQ(s.SortFiles, e.sort);
  EXPECT_EQ(s.StackFiles, e.stack);
  EXPECT_EQ(s.PresetSize, e.size);
  EXPECT_EQ(s.PresetDrive, e.drive);
  EXPECT_EQ(s.PresetStyle, e.style);
}

constexpr char kH = '\xC4';
constexpr char kV = '\xB3';

INSTANTIATE_TEST_SUITE_P(
    Tails, CommandLine,
    ::testing::Values(Expect{"", 1, kH, kV, true, true, true, 0, "", 0},
                      Expect{"/Q", 2, kH, kV, true, true, true, 0, "", 0},
                      Expect{"/q", 2, kH, kV, true, true, true, 0, "", 0},
                      Expect{"/r", 1, '-', '|', true, true, true, 0, "", 0},
                      Expect{"/R", 1, '-', '|', true, true, true, 0, "", 0},
                      Expect{"/F2AU3", 1, kH, kV, true, false, false, 2, "A", 3},
                      Expect{"/F7", 1, kH, kV, false, true, true, 2, "", 0},
                      Expect{"/F0B", 1, kH, kV, true, true, true, 0, "B", 0},
                      Expect{"/F1AX9", 1, kH, kV, true, false, true, 1, "A", 7},
                      Expect{"Q5", 2, kH, kV, true, true, true, 0, "", 0},
                      Expect{"/Q5A", 2, kH, kV, false, true, true, 0, "A", 0},
                      Expect{"   /Q2bZ4", 2, kH, kV, true, true, false, 2, "b", 4},
                      Expect{"x /Q3", 2, kH, kV, true, true, true, 3, "", 0},
                      Expect{"Q52", 2, kH, kV, false, true, true, 0, "", 0},
                      Expect{"/F2", 1, kH, kV, true, true, true, 2, "", 0}),
    [](const ::testing::TestParamInfo<Expect>& param_info) {
      std::string name;
      for (const char* c = param_info.param.tail; *c; ++c) {
        // gtest allows only letters, digits and underscores in a test name. The index added at the
        // end keeps tails apart that differ only in punctuation, and the empty tail becomes
        // tail__0.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return "tail_" + name + "_" + std::to_string(param_info.index);
    });

}  // namespace
}  // namespace vep
