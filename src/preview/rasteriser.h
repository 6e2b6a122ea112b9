#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "escp/page.h"
#include "preview/image.h"
#include "preview/psf_font.h"

namespace vep::preview {

// The page model the pictures are drawn from.
using escp::Glyph;
using escp::kUnitsPerInch;
using escp::Page;
using escp::PrinterModel;

inline constexpr int kDefaultDpi = 144;
inline constexpr int kMinDpi = 36;
inline constexpr int kMaxDpi = 360;  // the LQ's own dot

// The label stock as it is sold for 3.5-inch diskettes, in units: a backing
// strip with a row of tractor holes down each side and labels 2 3/4 in. wide
// between them, each 1/16 in. shorter than the pitch; print starts a little
// inside the label's left edge, and the top of form is the label's top edge.
inline constexpr int kPaperWidth = 3 * kUnitsPerInch + 3 * kUnitsPerInch / 4;
inline constexpr int kLabelLeft = kUnitsPerInch / 2;
inline constexpr int kLabelWidth = 2 * kUnitsPerInch + 3 * kUnitsPerInch / 4;
inline constexpr int kPrintLeft = kLabelLeft + kUnitsPerInch / 8;

Rgb RibbonColour(int colour);
inline constexpr Rgb kPaperColour = {255, 255, 255};

// Where a paper position falls on a picture of this resolution.
constexpr int ToPixels(int units, int dpi) {
  return static_cast<int>(static_cast<long long>(units) * dpi / kUnitsPerInch);
}

// A glyph scaled to a cell of w x h pixels: how much of each pixel it inks, 0-255.
struct ScaledGlyph {
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> alpha;
};

// Draws pages on the label stock at one resolution (kMinDpi..kMaxDpi),
// keeping for the next page what pages share: the stock of the last page
// length and the glyphs scaled to their cells.
// How far right of and below where it usually does the print head starts, units.
struct PrintOffset {
  int x = 0;
  int y = 0;
};

class Rasteriser {
 public:
  Rasteriser(const PsfFont& font, int dpi, PrintOffset offset = {});

  Image Render(const Page& page);
  // The same picture in indexed colour; nothing when it holds more than 256
  // colours. Tells `drawn`, when given, of the rows done as it goes.
  std::optional<IndexedImage> RenderIndexed(const Page& page, DrawnRows* drawn = nullptr);
  int dpi() const { return dpi_; }
  // The size of the picture of a page of this length.
  int Width() const;
  int Height(int page_length) const;

 private:
  void UseStock(int length);
  const ScaledGlyph& Scaled(int glyph, int w, int h);
  int Top(const Glyph& g) const;
  // rows_done_[i]: the rows from the top that no glyph from i on touches.
  void FindRowsDone(const Page& page, int height);
  template <typename Canvas>
  void DrawCharacter(Canvas& canvas, const Glyph& g);

  const PsfFont& font_;
  int dpi_;
  PrintOffset offset_;
  int stock_length_ = -1;
  Image stock_{1, 1, {}};
  std::optional<IndexedImage> stock_indexed_;
  std::unordered_map<std::uint64_t, ScaledGlyph> scaled_;
  std::vector<int> rows_done_;
};

// The picture of one page.
Image RenderPage(const Page& page, const PsfFont& font, int dpi);

}  // namespace vep::preview
