/*
 * Turns a PC text attribute into what a terminal can show. On a monochrome screen LookOf reads the
 * look straight from the attribute bits; otherwise it takes both colours from the palette, expands
 * them with EgaRgb and searches the terminal's colours for the closest ones. DepthOf decides which
 * colours are searched, and CursorStyleOf picks a cursor shape. Nothing is kept between calls.
 */
#include "terminal/terminal_look.h"

#include <array>

namespace pc {

namespace {

constexpr int kThird = 0x55;

int Distance(Rgb a, Rgb b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Takes indexes from 16 up. The colour cube counts red in steps of 36, green of 6 and blue of 1:
// 130 is 114 into it, levels 3, 1 and 0, so {175, 95, 0}. Greys from 8 to 238 start at 232.
Rgb Xterm256Rgb(int index) {
  if (index >= 232) {
    int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  int cube = index - 16;
  return {kCubeLevels[static_cast<std::size_t>(cube / 36)],
          kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
          kCubeLevels[static_cast<std::size_t>(cube % 6)]};
}

// A bright colour stands 8 places after its plain form, which the eight-colour case of LookOf
// relies on.
constexpr std::array<Rgb, 16> kAnsi16 = {{{0, 0, 0},
                                          {170, 0, 0},
                                          {0, 170, 0},
                                          {170, 85, 0},
                                          {0, 0, 170},
                                          {170, 0, 170},
                                          {0, 170, 170},
                                          {170, 170, 170},
                                          {85, 85, 85},
                                          {255, 85, 85},
                                          {85, 255, 85},
                                          {255, 255, 85},
                                          {85, 85, 255},
                                          {255, 85, 255},
                                          {85, 255, 255},
                                          {255, 255, 255}}};

template <typename Candidates>
int Nearest(Rgb rgb, int first, int last, Candidates colour_of) {
  int best = first;
  int best_distance = Distance(rgb, colour_of(first));
  for (int i = first + 1; i <= last; ++i) {
    int d = Distance(rgb, colour_of(i));
    // Strictly less, so the lowest index wins a tie.
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

// Attributes 00, 08, 80 and 88 show nothing on a monochrome adapter, 70 is
// reverse video and a foreground of 1 is underlined.
CellLook MonoLook(std::uint8_t attr) {
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  // The mask ignores blink and intensity, so 0xF8 passes the 0x70 test below and is reverse, bold
  // and blinking.
  if ((attr & 0x77) == 0x00) {
    look.hidden = true;
    look.blink = false;
    return look;
  }
  look.bold = (attr & 0x08) != 0;
  if ((attr & 0x77) == 0x70) {
    look.reverse = true;
  } else {
    look.underline = (attr & 0x07) == 0x01;
  }
  return look;
}

}  // namespace

// Each primary has a bit worth 170 (bits 2, 1, 0 for red, green, blue) and one worth 85 (bits 5,
// 4, 3): 0x14 gives {170, 85, 0}, brown.
Rgb EgaRgb(int value) {
  auto level = [value](int primary, int secondary) {
    return ((value >> primary) & 1) * 2 * kThird + ((value >> secondary) & 1) * kThird;
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

int NearestXterm256(Rgb rgb) { return Nearest(rgb, 16, 255, Xterm256Rgb); }

int NearestAnsi16(Rgb rgb) {
  return Nearest(rgb, 0, 15, [](int i) { return kAnsi16[static_cast<std::size_t>(i)]; });
}

ColourDepth DepthOf(int colours) {
  // A count in between falls to the lower step: 88 colours are used as 16.
  if (colours >= 256) return ColourDepth::kXterm256;
  if (colours >= 16) return ColourDepth::kAnsi16;
  if (colours >= 8) return ColourDepth::kAnsi8;
  return ColourDepth::kMono;
}

CellLook LookOf(std::uint8_t attr, const TextScreen::Palette& palette, ColourDepth depth) {
  if (depth == ColourDepth::kMono) return MonoLook(attr);
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  Rgb fg = EgaRgb(palette[attr & 0x0F]);
  // Three bits only, since the top one is blink.
  Rgb bg = EgaRgb(palette[(attr >> 4) & 0x07]);
  switch (depth) {
    case ColourDepth::kXterm256:
      look.fg = NearestXterm256(fg);
      look.bg = NearestXterm256(bg);
      break;
    case ColourDepth::kAnsi16:
      look.fg = NearestAnsi16(fg);
      look.bg = NearestAnsi16(bg);
      break;
    case ColourDepth::kAnsi8:
      // Eight colours: a bright foreground is the bold form of its colour; a
      // bright background has to do with the plain one.
      look.fg = NearestAnsi16(fg);
      look.bg = NearestAnsi16(bg) % 8;
      // {255, 255, 85} matches 11 and becomes 3 with bold.
      if (look.fg >= 8) {
        look.fg -= 8;
        look.bold = true;
      }
      break;
    case ColourDepth::kMono:
      break;
  }
  return look;
}

CursorStyle CursorStyleOf(int start, bool monochrome) {
  const int lines = monochrome ? 14 : 8;
  return start < lines / 2 ? CursorStyle::kBlinkingBlock : CursorStyle::kBlinkingUnderline;
}

}  // namespace pc
