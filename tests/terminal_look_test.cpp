/*
 * Pins down how a text cell's attribute byte becomes colours or styles a terminal can show. The
 * path runs from attribute nibble through palette register, EGA value and RGB shade to the nearest
 * terminal colour for the depth; the earlier tests check its links one by one, and the LookOf
 * tests run it whole. Everything is called with plain values, so no terminal is opened.
 */
#include "terminal/terminal_look.h"

#include <gtest/gtest.h>

#include <array>

namespace vep {
namespace {

using pc::CellLook;
using pc::ColourDepth;
using pc::Rgb;
using pc::TextScreen;

// Bits 0 to 2 of an EGA value add 170 to blue, green and red, and bits 3 to 5 add 85 to the same
// three. So 38, binary 100110, gives red 170 + 85 = 255, green 170 and blue 0.
TEST(TerminalLook, EgaValuesGiveTheirShades) {
  EXPECT_EQ(pc::EgaRgb(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(pc::EgaRgb(1), (Rgb{0, 0, 170}));
  EXPECT_EQ(pc::EgaRgb(20), (Rgb{170, 85, 0}));  // brown
  EXPECT_EQ(pc::EgaRgb(7), (Rgb{170, 170, 170}));
  EXPECT_EQ(pc::EgaRgb(56), (Rgb{85, 85, 85}));
  EXPECT_EQ(pc::EgaRgb(57), (Rgb{85, 85, 255}));
  EXPECT_EQ(pc::EgaRgb(38), (Rgb{255, 170, 0}));
  EXPECT_EQ(pc::EgaRgb(63), (Rgb{255, 255, 255}));
}

// The cube's levels are 0, 95, 135, 175, 215 and 255, so {170, 85, 0} is nearest to levels 3, 1
// and 0: 16 + 3 * 36 + 1 * 6 = 130. Black must give 16, not 0, because themes may recolour 0 to
// 15.
TEST(TerminalLook, NearestXtermColourAvoidsTheThemedSixteen) {
  EXPECT_EQ(pc::NearestXterm256({0, 0, 0}), 16);
  EXPECT_EQ(pc::NearestXterm256({255, 255, 255}), 231);
  EXPECT_EQ(pc::NearestXterm256({0, 0, 170}), 19);
  EXPECT_EQ(pc::NearestXterm256({170, 85, 0}), 130);
  EXPECT_EQ(pc::NearestXterm256({170, 170, 170}), 248);  // grey ramp beats the cube
  EXPECT_EQ(pc::NearestXterm256({85, 85, 85}), 240);
  EXPECT_EQ(pc::NearestXterm256({85, 85, 255}), 63);
  EXPECT_EQ(pc::NearestXterm256({255, 170, 0}), 214);
}

TEST(TerminalLook, DefaultPaletteMapsOntoTheAnsiColoursOfEachPcColour) {
  // PC colour order (blue first) against ANSI order (red first).
  constexpr std::array<int, 16> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pc::NearestAnsi16(pc::EgaRgb(TextScreen::kDefaultPalette[i])), kAnsiOfPc[i])
        << "PC colour " << i;
  }
}

TEST(TerminalLook, ColourDepthFromTheColourCount) {
  EXPECT_EQ(pc::DepthOf(0), ColourDepth::kMono);
  EXPECT_EQ(pc::DepthOf(8), ColourDepth::kAnsi8);
  EXPECT_EQ(pc::DepthOf(16), ColourDepth::kAnsi16);
  // An 88-colour terminal numbers its colours differently from the 256-colour table, so it falls
  // back to sixteen.
  EXPECT_EQ(pc::DepthOf(88), ColourDepth::kAnsi16);
  EXPECT_EQ(pc::DepthOf(256), ColourDepth::kXterm256);
  EXPECT_EQ(pc::DepthOf(16777216), ColourDepth::kXterm256);
}

CellLook Colours(int fg, int bg, bool bold = false, bool blink = false) {
  CellLook look;
  look.fg = fg;
  look.bg = bg;
  look.bold = bold;
  look.blink = blink;
  return look;
}

TEST(TerminalLook, ColourAttributeGoesThroughThePalette) {
  const TextScreen::Palette& def = TextScreen::kDefaultPalette;
  // Yellow on blue; the blink bit blinks and leaves the colours.
  EXPECT_EQ(pc::LookOf(0x1E, def, ColourDepth::kXterm256), Colours(227, 19));
  EXPECT_EQ(pc::LookOf(0x9E, def, ColourDepth::kXterm256), Colours(227, 19, false, true));
  EXPECT_EQ(pc::LookOf(0x1E, def, ColourDepth::kAnsi16), Colours(11, 4));
  // Yellow is ANSI 11; with eight colours it becomes 3, and bold stands in for the brightness.
  EXPECT_EQ(pc::LookOf(0x1E, def, ColourDepth::kAnsi8), Colours(3, 4, true));
  // The EGA palette of the colour toggle: register 1 holds 20 (brown).
  TextScreen::Palette ega = def;
  ega[1] = 20;
  EXPECT_EQ(pc::LookOf(0x17, ega, ColourDepth::kXterm256), Colours(248, 130));
  EXPECT_EQ(pc::LookOf(0x17, ega, ColourDepth::kAnsi8), Colours(7, 3));
}

TEST(TerminalLook, EightColoursShowABrightBackgroundPlain) {
  TextScreen::Palette palette = TextScreen::kDefaultPalette;
  palette[1] = 63;  // bright white behind colour 1
  // Bold would brighten the foreground, not the background, so 15 drops to 7 with bold left unset.
  EXPECT_EQ(pc::LookOf(0x10, palette, ColourDepth::kAnsi8), Colours(0, 7));
  EXPECT_EQ(pc::LookOf(0x10, palette, ColourDepth::kAnsi16), Colours(0, 15));
}

struct MonoCase {
  std::uint8_t attr;
  bool bold, underline, reverse, blink, hidden;
};

// Being hidden wins over blinking and brightness, as 0x88 shows. Background 1 in 0x17 is not
// reverse video, so that cell looks like 0x07.
TEST(TerminalLook, MonochromeAttributesAsTheAdapterShowsThem) {
  const MonoCase cases[] = {
      {0x07, false, false, false, false, false}, {0x70, false, false, true, false, false},
      {0x0F, true, false, false, false, false},  {0x01, false, true, false, false, false},
      {0x09, true, true, false, false, false},   {0x00, false, false, false, false, true},
      {0x88, false, false, false, false, true},  {0x87, false, false, false, true, false},
      {0xF0, false, false, true, true, false},   {0x71, false, true, false, false, false},
      {0x17, false, false, false, false, false},
  };
  for (const MonoCase& c : cases) {
    CellLook look = pc::LookOf(c.attr, TextScreen::kDefaultPalette, ColourDepth::kMono);
    CellLook want;
    want.bold = c.bold;
    want.underline = c.underline;
    want.reverse = c.reverse;
    want.blink = c.blink;
    want.hidden = c.hidden;
    EXPECT_EQ(look, want) << "attribute " << static_cast<int>(c.attr);
  }
}

TEST(TerminalLook, CursorShapeOfTheEditModes) {
  EXPECT_EQ(pc::CursorStyleOf(6, false), pc::CursorStyle::kBlinkingUnderline);
  EXPECT_EQ(pc::CursorStyleOf(0, false), pc::CursorStyle::kBlinkingBlock);
  EXPECT_EQ(pc::CursorStyleOf(12, true), pc::CursorStyle::kBlinkingUnderline);
  EXPECT_EQ(pc::CursorStyleOf(0, true), pc::CursorStyle::kBlinkingBlock);
  EXPECT_EQ(pc::CursorStyleOf(6, true), pc::CursorStyle::kBlinkingBlock);  // top half of 14 lines
}

}  // namespace
}  // namespace vep
