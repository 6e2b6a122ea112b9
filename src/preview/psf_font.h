#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vep::preview {

// A Linux console font (PSF1 or PSF2, plain or gzip-compressed) with its
// Unicode table.
class PsfFont {
 public:
  PsfFont(int width, int height, std::vector<std::uint8_t> bitmaps,
          std::unordered_map<char32_t, int> glyph_of);

  int width() const { return width_; }
  int height() const { return height_; }
  // The glyph that draws a character; -1 when the font has none.
  int GlyphOf(char32_t code) const;
  bool Pixel(int glyph, int x, int y) const;

 private:
  int width_;
  int height_;
  int row_bytes_;
  std::vector<std::uint8_t> bitmaps_;
  std::unordered_map<char32_t, int> glyph_of_;
};

// Throws PreviewError when the file cannot be read or is not a PSF font with
// a Unicode table.
PsfFont LoadPsfFont(const std::string& path);

}  // namespace vep::preview
