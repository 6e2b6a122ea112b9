#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vep::escp {

// Positions on the paper are kept in 1/1080 in., a unit that both printers'
// line-spacing units (1/216 and 1/180 in.) and their character pitches divide.
inline constexpr int kUnitsPerInch = 1080;

// FX: 9-pin, ESC 3 n in 1/216 in.; LQ: 24-pin, ESC 3 n in 1/180 in.
enum class PrinterModel { kFx, kLq };

// One character as the printer strikes it: the font's glyph is drawn to fill
// its cell.
struct Glyph {
  int x = 0;              // left edge of the cell, units right of the left margin
  int y = 0;              // top of the cell, units below the top of form
  int width = 0;          // units
  int height = 0;         // units
  std::uint8_t code = 0;  // the byte, a code page 437 character
  bool double_strike = false;
  std::uint8_t colour = 0;  // ribbon colour 0-6 of ESC r
};

// One page of the printer: one label and the gap to the next.
struct Page {
  int length = 0;  // the page length in force, units
  std::vector<Glyph> glyphs;
  // Characters not kept: those beyond kMaxGlyphsPerPage, or every one where
  // the interpreter only counts them.
  std::size_t dropped = 0;
};

// A page overprinted without end (line spacing 0) stops keeping characters here.
inline constexpr std::size_t kMaxGlyphsPerPage = 100000;

}  // namespace vep::escp
