#include "pc/text_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vep {
namespace {

using pc::TextScreen;

std::string RowText(const TextScreen& s, int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) out += static_cast<char>(s.At(row, c).ch);
  return out;
}

TEST(TextScreen, AttributeFromColours) {
  EXPECT_EQ(TextScreen::MakeAttribute(7, 1), 0x17);
  // 31 is 16 + 15: the 16 becomes the blink bit 0x80, the background 1 becomes 0x10 and the colour
  // 15 is 0x0F, together 0x9F.
  EXPECT_EQ(TextScreen::MakeAttribute(31, 1), 0x9F);  // 15 blinking
  EXPECT_EQ(TextScreen::MakeAttribute(7, 8), 0x07);   // background 8 shows as 0
}

TEST(TextScreen, PrintWritesInTheCurrentColourAndWraps) {
  TextScreen s;
  s.Color(14, 1);
  // Two columns are left on row 3, so "ab" fills 79 and 80 and "c" goes to column 1 of row 4.
  s.Locate(3, 79);
  s.Print("abc");
  EXPECT_EQ(RowText(s, 3, 79, 2), "ab");
  EXPECT_EQ(RowText(s, 4, 1, 1), "c");
  EXPECT_EQ(s.At(4, 1).attr, 0x1E);
  EXPECT_EQ(s.Row(), 4);
  EXPECT_EQ(s.Column(), 2);
  s.PrintLine("x");
  EXPECT_EQ(s.Row(), 5);
  EXPECT_EQ(s.Column(), 1);
}

TEST(TextScreen, LineBreakOnTheLastRowScrollsTheScreen) {
  TextScreen s;
  s.Locate(1, 1);
  s.Print("top");
  s.Locate(25, 1);
  s.PrintLine("bottom");
  EXPECT_EQ(RowText(s, 24, 1, 6), "bottom");
  EXPECT_EQ(RowText(s, 1, 1, 3), "   ");
}

class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c)
        s.At(r, c) = pc::Cell{static_cast<std::uint8_t>('A' + r - 1), 0x07};
    }
  }
  TextScreen s;
};

TEST_F(ScrollTest, UpMovesRowsAndFillsTheBottom) {
  // Rows 4 to 19 are 16 rows, so moving up by 15 keeps just one of them and fills the other 15
  // with blanks in attribute 0x30.
  s.ScrollWindow(4, 11, 19, 71, 15, 0x30);
  EXPECT_EQ(s.At(4, 11).ch, 'S');  // old row 19 moves to row 4
  EXPECT_EQ(s.At(5, 11).ch, ' ');
  EXPECT_EQ(s.At(19, 71).attr, 0x30);
  EXPECT_EQ(s.At(5, 10).ch, 'E');  // outside the window nothing moves
  EXPECT_EQ(s.At(20, 11).ch, 'T');
}

TEST_F(ScrollTest, DownByCountAbove256) {
  // Counts above 256 scroll down by the excess, here 257 - 256 = 1: row 3 turns blank, row 4 gets
  // the C of row 3 and row 19 the R of row 18.
  s.ScrollWindow(3, 11, 19, 71, 257, 0x70);
  EXPECT_EQ(s.At(3, 11).ch, ' ');
  EXPECT_EQ(s.At(3, 11).attr, 0x70);
  EXPECT_EQ(s.At(4, 11).ch, 'C');
  EXPECT_EQ(s.At(19, 71).ch, 'R');
}

TEST_F(ScrollTest, ZeroOrTallCountBlanksTheWindow) {
  // The window is 17 rows high, so 17 and 40 leave no row to keep. 0 and 256 move nothing by count
  // but blank the window as well.
  for (int lines : {0, 17, 40, 256}) {
    // The previous pass blanked the window, so the letters must be written again.
    SetUp();
    s.ScrollWindow(3, 11, 19, 71, lines, 0x12);
    EXPECT_EQ(s.At(3, 11).ch, ' ') << lines;
    EXPECT_EQ(s.At(19, 71).ch, ' ') << lines;
    EXPECT_EQ(s.At(11, 40).attr, 0x12) << lines;
    EXPECT_EQ(s.At(20, 40).ch, 'T') << lines;
  }
}

// The screen of a PC whose display shows nothing keeps no cells, but its
// cursor follows every write as on a screen that is seen.
TEST(TextScreen, AScreenThatKeepsNoCellsStillMovesTheCursor) {
  TextScreen seen;
  TextScreen unseen(nullptr, false, false);
  for (TextScreen* s : {&seen, &unseen}) {
    s->Locate(23, 79);
    s->Print(std::string(245, 'x'));
    EXPECT_EQ(s->Row(), 25);
    EXPECT_EQ(s->Column(), 4);
    s->Locate(25, 79);
    s->Print("abc");
    s->ShiftBlock(1, 2, 3, 80, -1);
    s->PutBlock(1, 1, 1, 2, std::vector<std::uint16_t>{0x1741, 0x1742});
  }
  EXPECT_EQ(unseen.Row(), seen.Row());
  EXPECT_EQ(unseen.Column(), seen.Column());
  EXPECT_EQ(RowText(seen, 1, 1, 2), "AB");
  EXPECT_EQ(RowText(seen, 24, 79, 2), "ab");
  EXPECT_EQ(RowText(unseen, 1, 1, 2), "  ");
  EXPECT_EQ(RowText(unseen, 24, 79, 2), "  ");
}

TEST(TextScreen, ABlockOffTheScreenThrowsBeforeAnyCellChanges) {
  for (bool keeps : {true, false}) {
    TextScreen s(nullptr, false, keeps);
    s.Print("x");
    EXPECT_THROW(s.PaintBlock(1, 1, 26, 80, 0x70), std::out_of_range);
    EXPECT_THROW(s.ShiftBlock(1, 1, 1, 80, -1), std::out_of_range);
    EXPECT_THROW(s.ShiftBlock(1, 2, 1, 80, 1), std::out_of_range);
    EXPECT_EQ(s.At(1, 1).attr, 0x07);
    EXPECT_EQ(s.At(1, 1).ch, keeps ? 'x' : ' ');
  }
}

}  // namespace
}  // namespace vep
