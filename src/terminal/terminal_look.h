#pragma once

#include <cstdint>

#include "pc/text_screen.h"

namespace pc {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

// The colour of a 6-bit EGA value: bits 0-2 blue, green and red at two
// thirds, bits 3-5 the same at one third.
Rgb EgaRgb(int value);

// The nearest colour of xterm's 256, from the fixed colours 16-255 only: 0-15
// follow the user's theme.
int NearestXterm256(Rgb rgb);

// The nearest of the 16 ANSI colours (0-7, 8-15 bright) in their VGA shades.
int NearestAnsi16(Rgb rgb);

// How many colours the terminal has; kMono for none at all.
enum class ColourDepth { kMono, kAnsi8, kAnsi16, kXterm256 };

ColourDepth DepthOf(int colours);

// How a terminal shows one cell attribute: colour numbers of the terminal
// (-1 when it has no colours) and the video attributes.
struct CellLook {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool hidden = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// A colour attribute goes through the palette registers to the nearest
// terminal colour; with kMono it is read as a monochrome adapter reads it.
CellLook LookOf(std::uint8_t attr, const TextScreen::Palette& palette, ColourDepth depth);

// The terminal cursor styles of DECSCUSR.
enum class CursorStyle { kBlinkingBlock = 1, kBlinkingUnderline = 3 };

// A cursor that starts in the upper half of the character cell (insert mode's
// 0-7 or 0-13) is a block; one in the lower half (overwrite's 6-7 or 12-13)
// an underline. start is the first scan line of the cursor.
CursorStyle CursorStyleOf(int start, bool monochrome);

}  // namespace pc
