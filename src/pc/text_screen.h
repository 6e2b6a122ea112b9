#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/boundary.h"

namespace pc {

// One cell of video memory: a code page 437 character and its attribute
// (blink bit, background 0-7, foreground 0-15).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(Cell, Cell) = default;
};

// The 80 x 25 text screen of the PC: video memory, the cursor, the colour the
// next write uses, the 16 palette registers and the kind of adapter.
// Rows and columns count from 1. Writes pass the step boundary first. A
// screen that no display presents keeps no cells: it draws nothing, and only
// the cursor, colour and palette follow the program.
class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kPaletteSize = 16;
  using Palette = std::array<std::uint8_t, kPaletteSize>;
  static constexpr Palette kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};

  explicit TextScreen(Boundary* boundary = nullptr, bool monochrome = false,
                      bool keeps_cells = true);

  // BIOS equipment byte at 0000:0410; bits 4-5 both set on a monochrome adapter.
  std::uint8_t EquipmentByte() const { return monochrome_ ? 0x30 : 0x20; }
  bool Monochrome() const { return monochrome_; }

  // BASIC-style text output in the current colour.
  void Locate(int row, int col);
  int Row() const { return row_; }
  int Column() const { return col_; }
  // Foreground 0-31 (16 and up blink), background 0-15 (8 and up show as -8).
  void Color(int fg, int bg);
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }
  std::uint8_t Attribute() const { return attr_; }
  static std::uint8_t MakeAttribute(int fg, int bg);
  void Print(std::string_view cp437);
  void PrintLine(std::string_view cp437);
  void Cls();

  // Video BIOS window scroll: lines 0-255 up, 256-511 down by lines - 256;
  // a count of 0 or at least the window's height blanks the window.
  void ScrollWindow(int top, int left, int bottom, int right, int lines, int attribute);

  void ShowCursor(bool visible);
  bool CursorVisible() const { return cursor_visible_; }
  void SetCursorShape(int start, int end);
  int CursorStart() const { return cursor_start_; }
  int CursorEnd() const { return cursor_end_; }

  void SetPaletteRegister(int reg, int value);
  void ResetPalette();
  const Palette& palette() const { return palette_; }

  // Direct video memory. No step boundary.
  Cell& At(int row, int col);
  const Cell& At(int row, int col) const;
  // Call after changing cells through At().
  void Touch() { ++generation_; }

  // The block operations on the cells from (top, left) to (bottom, right),
  // every cell on the screen (else std::out_of_range). No step boundary.
  // The cells row after row as words (attribute << 8 | character), as many
  // as words holds.
  void CopyBlock(int top, int left, int bottom, int right, std::span<std::uint16_t> words) const;
  void PutBlock(int top, int left, int bottom, int right, std::span<const std::uint16_t> words);
  void PaintBlock(int top, int left, int bottom, int right, std::uint8_t attribute);
  // Moves the cells of each row by columns (to the left where negative) and
  // blanks the characters left behind.
  void ShiftBlock(int top, int left, int bottom, int right, int columns);
  // Every cell, row after row, as a display copies them.
  const std::array<Cell, kRows * kCols>& Cells() const { return cells_; }

  // Counts every change, so a display redraws only what is new.
  std::uint64_t Generation() const { return generation_; }

 private:
  void Step();
  void Scroll(int top, int left, int bottom, int right, int lines, int attribute);
  void PutChar(std::uint8_t ch);
  void MoveOn(std::size_t count);
  void LineBreak();
  // Whether the block has cells; throws where one is off the screen.
  static bool CheckBlock(int top, int left, int bottom, int right);

  Boundary* boundary_;
  bool monochrome_;
  bool keeps_cells_;
  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1;
  int col_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  std::uint8_t attr_ = 0x07;
  bool cursor_visible_ = true;
  int cursor_start_ = 6;
  int cursor_end_ = 7;
  Palette palette_ = kDefaultPalette;
  std::uint64_t generation_ = 0;
};

}  // namespace pc
