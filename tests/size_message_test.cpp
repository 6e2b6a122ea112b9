/*
 * Checks the text shown when the terminal is smaller than the program needs. The message is
 * wrapped to the columns and cut off at the rows, and the cases compare whole lists of lines, so a
 * wrong break, an extra line or a lost one fails. The wrapping is then checked alone, on items
 * that may hold blanks of their own.
 */
#include "terminal/size_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vep {
namespace {

using Lines = std::vector<std::string>;

// The size of the terminal at hand and the lines expected on it; the size needed is 80 x 25
// throughout.
struct MessageCase {
  int cols;
  int rows;
  Lines lines;
};

// Test names may hold only letters, digits and underscores, hence 80x24 with no blanks.
std::string MessageCaseName(const ::testing::TestParamInfo<MessageCase>& info) {
  return std::to_string(info.param.cols) + "x" + std::to_string(info.param.rows);
}

class SizeMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SizeMessageTest, FitsTheTerminalAndKeepsNumbersWhole) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(pc::SizeMessage(80, 25, c.cols, c.rows), c.lines);
}

// At 40 columns the first line has 32 characters and " 80 x 25;" would make 41, so the size moves
// down whole. At 20 columns the tenth row is the last, and "-y 25." is lost. At 6, terminal itself
// is split, and its remainder shares a line with the next word.
INSTANTIATE_TEST_SUITE_P(
    Terminals, SizeMessageTest,
    ::testing::Values(
        MessageCase{
            80,
            24,
            {"vep needs a terminal of at least 80 x 25; this one is 80 x 24. Please enlarge",
             "it. To get 80 x 25: resize the window, start xterm -geometry 80x25, or in tmux",
             "run tmux resize-window -x 80 -y 25."}},
        MessageCase{
            100,
            20,
            {"vep needs a terminal of at least 80 x 25; this one is 100 x 20. Please enlarge "
             "it. To get 80 x 25:",
             "resize the window, start xterm -geometry 80x25, or in tmux run tmux "
             "resize-window -x 80 -y 25."}},
        MessageCase{
            40,
            10,
            {"vep needs a terminal of at least", "80 x 25; this one is 40 x 10. Please",
             "enlarge it. To get 80 x 25: resize the", "window, start xterm -geometry 80x25, or",
             "in tmux run", "tmux resize-window -x 80 -y 25."}},
        MessageCase{20,
                    10,
                    {"vep needs a terminal", "of at least 80 x 25;", "this one is 20 x 10.",
                     "Please enlarge it.", "To get 80 x 25:", "resize the window,", "start xterm",
                     "-geometry 80x25, or", "in tmux run tmux", "resize-window -x 80"}},
        MessageCase{6, 20, {"vep",    "needs", "a",      "termin", "al of", "at",    "least",
                            "80 x",   "25;",   "this",   "one is", "6 x",   "20.",   "Please",
                            "enlarg", "e it.", "To get", "80 x",   "25:",   "resize"}},
        MessageCase{30, 2, {"vep needs a terminal of at", "least 80 x 25; this one is"}}),
    MessageCaseName);

TEST(WrapWords, KeepsASizeTogetherWhereItFits) {
  EXPECT_EQ(pc::WrapWords({"is", "80 x 25;", "ok"}, 9), (Lines{"is", "80 x 25;", "ok"}));
  // The size has eight characters and cannot fit in five, so it breaks at its blanks and its first
  // number joins the word before.
  EXPECT_EQ(pc::WrapWords({"is", "80 x 25;", "ok"}, 5), (Lines{"is 80", "x 25;", "ok"}));
}

}  // namespace
}  // namespace vep
