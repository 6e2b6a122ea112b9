#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "run/run.h"

namespace vep::ui {

// The shared screen routines. Rows and columns count from 1.

// A double-line frame at BoxTop, BoxLeft of BoxWidth x BoxHeight in the
// current colours; leaves ResumeRow, ResumeColumn on its bottom line.
void DrawDoubleBox(Run& run);

// A boxed vertical menu at the cursor. items[0] is never shown; choice gets
// the item chosen, or 0 for Esc.
void PickFromMenu(Run& run, std::span<const std::string> items, int& choice);

// Scrolls or blanks a window: lines 0-255 up, 256-511 down by lines - 256.
void ScrollWindow(Run& run, int top, int left, int bottom, int right, int lines, int attribute);

// Waits for a key other than F1 to F10 and discards it; Esc sets EntryExit
// to Escape.
void WaitAnyKey(Run& run);

// Block operations on video memory.
void ScrnSave(Run& run, int top, int left, int bottom, int right, ScreenBuffer& buffer);
void ScrnRest(Run& run, int top, int left, int bottom, int right, const ScreenBuffer& buffer);
void PaintBox(Run& run, int top, int left, int bottom, int right, int attribute);
void LScroll(Run& run, int top, int left, int bottom, int right, int columns);
void RScroll(Run& run, int top, int left, int bottom, int right, int columns);

// Sorts elements first to first + count in place, byte by byte as unsigned
// values.
void Sort(std::span<FileEntry> elements, int first, int count);

}  // namespace vep::ui
