/*
 * Passes the toolkit's block calls on to the text screen of the run. Saving, restoring, painting
 * and sideways shifts go through Begin, which calls run.pc.Step() once before the screen is
 * touched; ScrollWindow goes straight to the screen.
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
  Begin(run).CopyBlock(top, left, bottom, right, buffer);
}

void ScrnRest(Run& run, int top, int left, int bottom, int right, const ScreenBuffer& buffer) {
  Begin(run).PutBlock(top, left, bottom, right, buffer);
}

void PaintBox(Run& run, int top, int left, int bottom, int right, int attribute) {
  // Just the low eight bits of attribute count: 0x170 paints as 0x70.
  Begin(run).PaintBlock(top, left, bottom, right, static_cast<std::uint8_t>(attribute & 0xFF));
}

void LScroll(Run& run, int top, int left, int bottom, int right, int columns) {
  // A shift to the left is a negative one: columns 3 goes in as -3, where RScroll passes 3.
  Begin(run).ShiftBlock(top, left, bottom, right, -columns);
}

void RScroll(Run& run, int top, int left, int bottom, int right, int columns) {
  Begin(run).ShiftBlock(top, left, bottom, right, columns);
}

}  // namespace vep::ui
