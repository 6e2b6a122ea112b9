/*
 * Copies, recolours and shifts rectangles of screen cells, with all four bounds inclusive.
 * ScrollWindow hands its work to the screen; the others take one machine step in Begin and then
 * work cell by cell, and those that change cells call Touch once at the end. ScrnSave and ScrnRest
 * walk row by row in the same order, so a buffer fits back only into a rectangle of the same
 * shape.
 */
#include "ui/toolkit.h"

namespace vep::ui {

namespace {

// The block operations are one step each: no handler runs halfway through.
pc::TextScreen& Begin(Run& run) {
  run.pc.Step();
  return run.screen();
}

}  // namespace

void ScrollWindow(Run& run, int top, int left, int bottom, int right, int lines, int attribute) {
  run.screen().ScrollWindow(top, left, bottom, right, lines, attribute);
}

void ScrnSave(Run& run, int top, int left, int bottom, int right, ScreenBuffer& buffer) {
  pc::TextScreen& screen = Begin(run);
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right && i < buffer.size(); ++c) {
      const pc::Cell& cell = screen.At(r, c);
      // The character goes in the low byte, the attribute in the high one: 0x41 with attribute
      // 0x1F is stored as 0x1F41, and ScrnRest splits it the same way.
      buffer[i++] = static_cast<std::uint16_t>(cell.ch | (cell.attr << 8));
    }
  }
}

void ScrnRest(Run& run, int top, int left, int bottom, int right, const ScreenBuffer& buffer) {
  pc::TextScreen& screen = Begin(run);
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right && i < buffer.size(); ++c) {
      std::uint16_t v = buffer[i++];
      screen.At(r, c) = pc::Cell{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
    }
  }
  screen.Touch();
}

void PaintBox(Run& run, int top, int left, int bottom, int right, int attribute) {
  pc::TextScreen& screen = Begin(run);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) screen.At(r, c).attr = static_cast<std::uint8_t>(attribute & 0xFF);
  }
  screen.Touch();
}

void LScroll(Run& run, int top, int left, int bottom, int right, int columns) {
  pc::TextScreen& screen = Begin(run);
  for (int r = top; r <= bottom; ++r) {
    // Left to right, so each cell is read before it is overwritten. With left 10 and columns 2,
    // cell 10 lands in column 8, outside the rectangle, so that column must exist.
    for (int c = left; c <= right; ++c) screen.At(r, c - columns) = screen.At(r, c);
    // Only the characters are blanked; the vacated cells keep their attributes.
    for (int c = right - columns + 1; c <= right; ++c) screen.At(r, c).ch = ' ';
  }
  screen.Touch();
}

void RScroll(Run& run, int top, int left, int bottom, int right, int columns) {
  pc::TextScreen& screen = Begin(run);
  for (int r = top; r <= bottom; ++r) {
    // Right to left here, since the copy goes rightwards; it writes up to column right + columns.
    for (int c = right; c >= left; --c) screen.At(r, c + columns) = screen.At(r, c);
    for (int c = left; c <= left + columns - 1; ++c) screen.At(r, c).ch = ' ';
  }
  screen.Touch();
}

}  // namespace vep::ui
