/*
 * Holds the text screen in memory and applies cursor, colour, scroll and palette operations to it.
 * Printed characters land at the cursor, which wraps at the right edge and scrolls the whole
 * screen at the bottom. Print, Cls and ScrollWindow pass the step boundary before they touch a
 * cell, while the private helpers below them do not, so one call steps once. Changes to what is
 * shown raise generation_, which lets a reader detect them by comparing numbers.
 */
#include "pc/text_screen.h"

#include <algorithm>
#include <stdexcept>

namespace pc {

TextScreen::TextScreen(Boundary* boundary, bool monochrome)
    : boundary_(boundary), monochrome_(monochrome) {
  if (monochrome_) {
    cursor_start_ = 12;
    cursor_end_ = 13;
  }
}

void TextScreen::Step() {
  if (boundary_ != nullptr) boundary_->Step();
}

std::uint8_t TextScreen::MakeAttribute(int fg, int bg) {
  // Foreground 30 on background 1 gives 0x80 | 0x10 | 0x0E = 0x9E.
  int blink = (fg & 16) != 0 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((bg & 7) << 4) | (fg & 15));
}

void TextScreen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++generation_;
}

void TextScreen::Color(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
  attr_ = MakeAttribute(fg, bg);
}

void TextScreen::LineBreak() {
  col_ = 1;
  if (row_ < kRows) {
    ++row_;
  } else {
    // The cursor stays on the last row, and the row that opens up takes the current attribute.
    Scroll(1, 1, kRows, kCols, 1, attr_);
  }
}

void TextScreen::PutChar(std::uint8_t ch) {
  At(row_, col_) = Cell{ch, attr_};
  // The wrap happens at once, not at the next character, so writing row 25, column 80 scrolls the
  // screen.
  if (++col_ > kCols) LineBreak();
}

void TextScreen::Print(std::string_view cp437) {
  Step();
  for (char c : cp437) PutChar(static_cast<std::uint8_t>(c));
  ++generation_;
}

void TextScreen::PrintLine(std::string_view cp437) {
  Print(cp437);
  LineBreak();
}

void TextScreen::Cls() {
  Step();
  cells_.fill(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
  ++generation_;
}

void TextScreen::ScrollWindow(int top, int left, int bottom, int right, int lines,
                              int attribute) {
  Step();
  Scroll(top, left, bottom, right, lines, attribute);
}

void TextScreen::Scroll(int top, int left, int bottom, int right, int lines, int attribute) {
  top = std::clamp(top, 1, kRows);
  bottom = std::clamp(bottom, 1, kRows);
  left = std::clamp(left, 1, kCols);
  right = std::clamp(right, 1, kCols);
  if (top > bottom || left > right) return;
  const Cell blank{' ', static_cast<std::uint8_t>(attribute & 0xFF)};
  const int height = bottom - top + 1;
  const bool down = lines >= 256;
  int count = (lines & 0xFF);
  // A lines value of 259 scrolls down by 3; 256 leaves a count of 0, which clears the window.
  if (count == 0 || count >= height) count = height;
  if (!down) {
    // Top to bottom, so each source row is read before it is overwritten. In a window of rows 5-10
    // with count 2, row 5 takes row 7, and rows 9 and 10 become blank.
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        At(r, c) = r + count <= bottom ? At(r + count, c) : blank;
      }
    }
  } else {
    // Bottom to top for the same reason, as the sources now lie above.
    for (int r = bottom; r >= top; --r) {
      for (int c = left; c <= right; ++c) {
        At(r, c) = r - count >= top ? At(r - count, c) : blank;
      }
    }
  }
  ++generation_;
}

void TextScreen::ShowCursor(bool visible) {
  cursor_visible_ = visible;
  ++generation_;
}

void TextScreen::SetCursorShape(int start, int end) {
  cursor_start_ = start;
  cursor_end_ = end;
  ++generation_;
}

void TextScreen::SetPaletteRegister(int reg, int value) {
  // An unknown register is ignored, and the value is cut to the six bits EgaRgb reads.
  if (reg < 0 || reg >= kPaletteSize) return;
  palette_[static_cast<std::size_t>(reg)] = static_cast<std::uint8_t>(value & 63);
  ++generation_;
}

void TextScreen::ResetPalette() {
  palette_ = kDefaultPalette;
  ++generation_;
}

Cell& TextScreen::At(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) {
    throw std::out_of_range("cell outside the screen");
  }
  return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

const Cell& TextScreen::At(int row, int col) const {
  // Casting const away shares the bounds check; the other overload modifies nothing itself.
  return const_cast<TextScreen*>(this)->At(row, col);
}

}  // namespace pc
