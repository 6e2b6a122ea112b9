/*
 * Models the text screen in memory: output moves the cursor and stores cells, and the generation
 * counter tells a display to redraw. Printing, clearing and window scrolling pass the step
 * boundary first; the block operations and direct cell access do not. Without cells, the cursor's
 * new place is calculated instead of reached character by character, with the same result.
 */
#include "pc/text_screen.h"

#include <algorithm>
#include <stdexcept>

namespace pc {

TextScreen::TextScreen(Boundary* boundary, bool monochrome, bool keeps_cells)
    : boundary_(boundary), monochrome_(monochrome), keeps_cells_(keeps_cells) {
  if (monochrome_) {
    cursor_start_ = 12;
    cursor_end_ = 13;
  }
}

void TextScreen::Step() {
  if (boundary_ != nullptr) boundary_->Step();
}

std::uint8_t TextScreen::MakeAttribute(int fg, int bg) {
  // Bit 4 of the foreground becomes bit 7 of the attribute: foreground 30 on background 1 gives
  // 0x80 | 0x10 | 0x0E = 0x9E.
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
    // On the bottom row the cursor stays and the text moves up; the new row takes the current
    // colour.
    Scroll(1, 1, kRows, kCols, 1, attr_);
  }
}

void TextScreen::PutChar(std::uint8_t ch) {
  if (keeps_cells_) At(row_, col_) = Cell{ch, attr_};
  // The wrap comes with the write to column 80, not with the next character, so filling the last
  // cell of the bottom row scrolls at once.
  if (++col_ > kCols) LineBreak();
}

void TextScreen::Print(std::string_view cp437) {
  Step();
  if (keeps_cells_) {
    for (char c : cp437) PutChar(static_cast<std::uint8_t>(c));
  } else {
    MoveOn(cp437.size());
  }
  ++generation_;
}

// Where the cursor ends after count characters, on a screen without cells.
void TextScreen::MoveOn(std::size_t count) {
  // From column 75, 100 characters give 74 + 100 = 174 cells: 2 rows down, column 174 % 80 + 1 =
  // 15. The row stops at the bottom, where a screen with cells would scroll.
  const std::size_t cells = static_cast<std::size_t>(col_ - 1) + count;
  const std::size_t rows = cells / kCols;
  col_ = static_cast<int>(cells % kCols) + 1;
  row_ = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(row_) + rows, kRows));
}

void TextScreen::PrintLine(std::string_view cp437) {
  Print(cp437);
  // Text that ends in column 80 has already wrapped, so this break leaves an empty row after it.
  LineBreak();
}

void TextScreen::Cls() {
  Step();
  if (keeps_cells_) cells_.fill(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
  ++generation_;
}

void TextScreen::ScrollWindow(int top, int left, int bottom, int right, int lines, int attribute) {
  Step();
  Scroll(top, left, bottom, right, lines, attribute);
}

void TextScreen::Scroll(int top, int left, int bottom, int right, int lines, int attribute) {
  // A window reaching past the screen is cut to fit, whereas the block operations throw.
  top = std::clamp(top, 1, kRows);
  bottom = std::clamp(bottom, 1, kRows);
  left = std::clamp(left, 1, kCols);
  right = std::clamp(right, 1, kCols);
  if (top > bottom || left > right || !keeps_cells_) return;
  const Cell blank{' ', static_cast<std::uint8_t>(attribute & 0xFF)};
  const int height = bottom - top + 1;
  const bool down = lines >= 256;
  // The low byte is the distance: 258 moves down by 2, while 256 has a distance of 0 and blanks
  // the window.
  int count = (lines & 0xFF);
  if (count == 0 || count >= height) count = height;
  if (!down) {
    // Going from the top, each row is read before it is overwritten; scrolling down needs the
    // opposite order.
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        At(r, c) = r + count <= bottom ? At(r + count, c) : blank;
      }
    }
  } else {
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
  // Cells lie row after row: row 2, column 1 is index 80.
  return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

const Cell& TextScreen::At(int row, int col) const {
  return const_cast<TextScreen*>(this)->At(row, col);
}

bool TextScreen::CheckBlock(int top, int left, int bottom, int right) {
  // An empty block is accepted before the range check, so it does not throw even with coordinates
  // off the screen.
  if (top > bottom || left > right) return false;
  if (top < 1 || bottom > kRows || left < 1 || right > kCols) {
    throw std::out_of_range("cell outside the screen");
  }
  return true;
}

void TextScreen::CopyBlock(int top, int left, int bottom, int right,
                           std::span<std::uint16_t> words) const {
  // The check stands first so that a bad block throws on a screen without cells too.
  if (!CheckBlock(top, left, bottom, right) || !keeps_cells_) return;
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right && i < words.size(); ++c) {
      const Cell& cell = At(r, c);
      // The character 0x41 with attribute 0x07 becomes 0x0741.
      words[i++] = static_cast<std::uint16_t>(cell.ch | (cell.attr << 8));
    }
  }
}

void TextScreen::PutBlock(int top, int left, int bottom, int right,
                          std::span<const std::uint16_t> words) {
  if (!CheckBlock(top, left, bottom, right) || !keeps_cells_) return;
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right && i < words.size(); ++c) {
      const std::uint16_t v = words[i++];
      At(r, c) = Cell{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
    }
  }
  ++generation_;
}

void TextScreen::PaintBlock(int top, int left, int bottom, int right, std::uint8_t attribute) {
  if (!CheckBlock(top, left, bottom, right) || !keeps_cells_) return;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) At(r, c).attr = attribute;
  }
  ++generation_;
}

void TextScreen::ShiftBlock(int top, int left, int bottom, int right, int columns) {
  if (!CheckBlock(top, left, bottom, right)) return;
  // Called only for its exception: the destination must be on the screen as well. All checks come
  // before the first move, so a throw leaves the cells unchanged.
  CheckBlock(top, left + columns, bottom, right + columns);
  // Columns 10 to 20 moved by -3 land on 7 to 17 and leave 18 to 20 to blank; moved by 3 they
  // leave 10 to 12.
  const int blank_from = columns < 0 ? right + columns + 1 : left;
  const int blank_to = columns < 0 ? right : left + columns - 1;
  if (blank_from <= blank_to) CheckBlock(top, blank_from, bottom, blank_to);
  if (!keeps_cells_) return;
  for (int r = top; r <= bottom; ++r) {
    Cell* const row = &At(r, 1);  // row[c - 1] is column c
    if (columns < 0) {
      // Source and destination may overlap, so a move to the left copies from the left end and a
      // move to the right from the right end.
      std::copy(row + left - 1, row + right, row + left - 1 + columns);
    } else {
      std::copy_backward(row + left - 1, row + right, row + right + columns);
    }
    // Only the character is blanked; the attribute stays as it was.
    for (int c = blank_from; c <= blank_to; ++c) row[c - 1].ch = ' ';
  }
  ++generation_;
}

}  // namespace pc
