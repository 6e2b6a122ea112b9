/*
 * Draws pages of printed characters as pictures of tractor-feed label stock. Render and
 * RenderIndexed take the same path: UseStock provides the empty stock, a canvas is made from it,
 * and DrawCharacter inks the page's glyphs in order, using bitmaps that Scaled fits to each cell.
 * The stock and the scaled glyphs stay in the object for later pages, so both methods change it
 * and must not run at once on the same Rasteriser. RenderIndexed can also report finished rows
 * while it is still drawing, which rests on what FindRowsDone works out beforehand.
 */
#include "preview/rasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/cp437.h"
#include "preview/canvas.h"
#include "preview/palette.h"

namespace vep::preview {

namespace {

constexpr Rgb kBackingColour = {222, 228, 236};
constexpr Rgb kOutlineColour = {140, 140, 150};
constexpr Rgb kHoleColour = {60, 60, 66};

// Inches.
constexpr double kLabelGap = 1.0 / 16;
constexpr double kCornerRadius = 1.0 / 8;
constexpr double kHoleDiameter = 5.0 / 32;
constexpr double kHoleInset = 1.0 / 4;  // from the paper's edge to the hole's centre
constexpr double kHolePitch = 1.0 / 2;

// All characters in every size a page uses come to some hundreds.
constexpr std::size_t kMaxScaledGlyphs = 4096;

constexpr std::array<Rgb, 7> kRibbon = {{
    {0, 0, 0},       // black
    {210, 0, 130},   // magenta
    {0, 160, 220},   // cyan
    {110, 40, 170},  // violet
    {245, 205, 0},   // yellow
    {245, 125, 0},   // orange
    {0, 150, 70},    // green
}};

struct Box {
  double left, top, right, bottom;  // pixels
};

// The pixels of row y whose centres lie inside a box with rounded corners.
struct RowSpan {
  int first = 0;
  int end = 0;  // one past the last
};

// In the rows of the rounded corners, the inset is how far the arc has drawn back from the side.
// With a radius of 10 and a row centre 8 beyond the arc's centre, it is 10 - 6 = 4, so a box
// starting at 50 starts at pixel 54 in that row. Between the corners dy is 0 and so is the inset.
// A row outside the box, or a box without width, gives an empty span.
RowSpan SpanOf(const Box& box, double radius, int y) {
  const double cy = y + 0.5;
  if (cy < box.top || cy >= box.bottom || box.right <= box.left) return {};
  double dy = 0;
  if (cy < box.top + radius) dy = box.top + radius - cy;
  if (cy > box.bottom - radius) dy = cy - (box.bottom - radius);
  const double inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
  return {static_cast<int>(std::ceil(box.left + inset - 0.5)),
          static_cast<int>(std::ceil(box.right - inset - 0.5))};
}

// Clips to the picture's width but not its height: y must be a row of the picture.
void FillSpan(Image& image, int y, RowSpan span, Rgb colour) {
  for (int x = std::max(span.first, 0); x < std::min(span.end, image.width); ++x) {
    image.Set(x, y, colour);
  }
}

// The outline is the ring one pixel wide that stays visible when the smaller inner box is filled
// over the outer one. The radius is held to half the height so that the corners of a very short
// label don't overlap, and a page no longer than the gap gets no label.
void DrawLabel(Image& image, int dpi, double pitch) {
  const double px = dpi;
  const Box outer{static_cast<double>(ToPixels(kLabelLeft, dpi)), 0,
                  static_cast<double>(ToPixels(kLabelLeft + kLabelWidth, dpi)),
                  std::max(0.0, (pitch - kLabelGap) * px)};
  const Box inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
  const double radius = std::min(kCornerRadius * px, (outer.bottom - outer.top) / 2);
  for (int y = 0; y < image.height; ++y) {
    FillSpan(image, y, SpanOf(outer, radius, y), kOutlineColour);
    FillSpan(image, y, SpanOf(inner, std::max(0.0, radius - 1), y), kPaperColour);
  }
}

void DrawHole(Image& image, double cx, double cy, double radius) {
  for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
    for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
      double dx = x + 0.5 - cx;
      double dy = y + 0.5 - cy;
      // A hole near the end of a short page can reach below the picture, so each pixel is tested
      // before it is set.
      if (image.Contains(x, y) && dx * dx + dy * dy <= radius * radius) {
        image.Set(x, y, kHoleColour);
      }
    }
  }
}

void DrawHoles(Image& image, int dpi, double pitch) {
  const double px = dpi;
  const double paper_width = static_cast<double>(kPaperWidth) / kUnitsPerInch;
  // The holes sit at 1/4, 3/4, 1 1/4 in. and so on. Starting half a pitch down keeps the spacing
  // even from one page to the next when the length is a multiple of 1/2 in.
  for (double y = kHolePitch / 2; y < pitch; y += kHolePitch) {
    DrawHole(image, kHoleInset * px, y * px, kHoleDiameter / 2 * px);
    DrawHole(image, (paper_width - kHoleInset) * px, y * px, kHoleDiameter / 2 * px);
  }
}

// Draws a hollow box an eighth of the cell in from each side. The far edges are made inclusive:
// for a cell from 0 to 16 the inset is 2 and the sides fall on columns 2 and 13.
template <typename Canvas>
void DrawMissingGlyph(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb ink) {
  const int inset_x = (x1 - x0) / 8;
  const int inset_y = (y1 - y0) / 8;
  x0 += inset_x;
  x1 -= inset_x + 1;
  y0 += inset_y;
  y1 -= inset_y + 1;
  auto ink_at = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < canvas.width() && y < canvas.height()) canvas.Ink(x, y, ink);
  };
  for (int x = x0; x <= x1; ++x) {
    for (int y : {y0, y1}) ink_at(x, y);
  }
  for (int y = y0; y <= y1; ++y) {
    for (int x : {x0, x1}) ink_at(x, y);
  }
}

// The stretch [from, to) of font pixels that one picture pixel spans, and the
// font pixels first to last it touches: a box filter's footprint.
struct Span {
  int first = 0;
  int last = 0;  // inclusive
  double from = 0;
  double to = 0;
  // How much of one font pixel the stretch covers, from 0 to 1. It holds only for pixels from
  // first to last; further out the result would be negative.
  double Overlap(int pixel) const {
    return std::min<double>(to, pixel + 1) - std::max<double>(from, pixel);
  }
};

// With a font 8 pixels wide and a cell of 12, picture pixel 4 spans from 2.67 to 3.33 and touches
// font pixels 2 and 3. The limit on last keeps a rounding error at the far edge from reaching
// outside the glyph.
Span SourceSpan(int pixel, int cell_start, int cell_size, int glyph_size) {
  Span span;
  span.from = static_cast<double>(pixel - cell_start) * glyph_size / cell_size;
  span.to = static_cast<double>(pixel + 1 - cell_start) * glyph_size / cell_size;
  span.first = static_cast<int>(span.from);
  span.last = std::min(glyph_size - 1, static_cast<int>(std::ceil(span.to)) - 1);
  return span;
}

// Each pixel's alpha is the inked area under its footprint divided by the footprint's whole area,
// so enlarging and reducing work alike. The column spans are the same in each row and are worked
// out once. w and h must be above 0.
ScaledGlyph ScaleGlyph(const PsfFont& font, int glyph, int w, int h) {
  ScaledGlyph cell{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
  std::vector<Span> columns;
  for (int x = 0; x < w; ++x) columns.push_back(SourceSpan(x, 0, w, font.width()));
  for (int y = 0; y < h; ++y) {
    const Span row = SourceSpan(y, 0, h, font.height());
    for (int x = 0; x < w; ++x) {
      const Span& column = columns[static_cast<std::size_t>(x)];
      double inked = 0;
      for (int gy = row.first; gy <= row.last; ++gy) {
        for (int gx = column.first; gx <= column.last; ++gx) {
          if (font.Pixel(glyph, gx, gy)) inked += row.Overlap(gy) * column.Overlap(gx);
        }
      }
      // The summed overlaps can come out a hair above the whole area through rounding, hence the
      // limit of 1.
      const double cover = std::min(1.0, inked / ((row.to - row.from) * (column.to - column.from)));
      cell.alpha[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint8_t>(std::lround(cover * 255));
    }
  }
  return cell;
}

// Cuts the cell to the canvas on all four sides. A cell at x0 = -3 starts at canvas column 0 with
// its own column 3, which is what the shift of alpha by left - x0 does.
template <typename Canvas>
void DrawCell(Canvas& canvas, const ScaledGlyph& cell, int x0, int y0, Rgb ink) {
  const int left = std::max(x0, 0);
  const int right = std::min(x0 + cell.w, canvas.width());
  if (right <= left) return;
  for (int y = std::max(y0, 0); y < std::min(y0 + cell.h, canvas.height()); ++y) {
    const std::uint8_t* alpha = &cell.alpha[static_cast<std::size_t>(y - y0) * cell.w];
    canvas.InkRow(left, y, alpha + (left - x0), right - left, ink);
  }
}

// The backing strip with its holes and the label on it, for pages of this length.
Image DrawStock(int width, int height, int length, int dpi) {
  Image image(width, height, kBackingColour);
  const double pitch = static_cast<double>(length) / kUnitsPerInch;
  DrawHoles(image, dpi, pitch);
  DrawLabel(image, dpi, pitch);
  return image;
}

}  // namespace

// A number outside the ribbon takes the nearest end: below 0 is black, above 6 green.
Rgb RibbonColour(int colour) { return kRibbon[static_cast<std::size_t>(std::clamp(colour, 0, 6))]; }

// Only a reference to the font is kept, so the font must outlive the Rasteriser. A dpi out of
// range is moved to the nearest limit, so dpi() may differ from what was asked for.
Rasteriser::Rasteriser(const PsfFont& font, int dpi, PrintOffset offset)
    : font_(font), dpi_(std::clamp(dpi, kMinDpi, kMaxDpi)), offset_(offset) {}

void Rasteriser::UseStock(int length) {
  if (length == stock_length_) return;
  stock_ = DrawStock(Width(), Height(length), length, dpi_);
  stock_indexed_ = ToPalette(stock_);
  // Set last, so that if drawing the stock throws, the next page doesn't take the half-made stock
  // for a finished one.
  stock_length_ = length;
}

Image Rasteriser::Render(const Page& page) {
  UseStock(page.length);
  RgbCanvas canvas(stock_);
  for (const Glyph& glyph : page.glyphs) DrawCharacter(canvas, glyph);
  return canvas.Take();
}

std::optional<IndexedImage> Rasteriser::RenderIndexed(const Page& page, DrawnRows* drawn) {
  UseStock(page.length);
  if (!stock_indexed_) return std::nullopt;
  IndexedCanvas canvas(*stock_indexed_);
  if (drawn != nullptr) FindRowsDone(page, canvas.height());
  for (std::size_t i = 0; i < page.glyphs.size(); ++i) {
    DrawCharacter(canvas, page.glyphs[i]);
    // Once the palette has no room, the result would be thrown away anyway, so drawing stops at
    // the first character that fills it.
    if (canvas.full()) return std::nullopt;
    // Told only when more rows are done: the threads waiting read it.
    if (drawn != nullptr && rows_done_[i + 1] > rows_done_[i]) {
      drawn->Done(canvas.pixels(), rows_done_[i + 1]);
    }
  }
  // A page without glyphs never enters the loop, so this call is the one that reports its rows.
  if (drawn != nullptr) drawn->Done(canvas.pixels(), canvas.height());
  return canvas.Take();
}

int Rasteriser::Width() const { return ToPixels(kPaperWidth, dpi_); }

int Rasteriser::Height(int page_length) const { return std::max(1, ToPixels(page_length, dpi_)); }

// Both FindRowsDone and DrawCharacter take a glyph's first row from here. If the two differed,
// rows could be reported as done and then drawn on.
int Rasteriser::Top(const Glyph& g) const { return ToPixels(offset_.y + g.y, dpi_); }

// Goes backwards, carrying the smallest top of the glyphs still to come, because glyphs needn't be
// in order down the page. For tops 10, 40, 30 and a height of 100, the entries are 10, 30, 30,
// 100: after the first glyph, 30 rows are final. Tops above the picture count as 0.
void Rasteriser::FindRowsDone(const Page& page, int height) {
  rows_done_.resize(page.glyphs.size() + 1);
  rows_done_.back() = height;
  for (std::size_t i = page.glyphs.size(); i-- > 0;) {
    rows_done_[i] = std::clamp(Top(page.glyphs[i]), 0, rows_done_[i + 1]);
  }
}

// The key packs the glyph number above two fields of 20 bits, so w and h must be positive and
// below 2^20 to keep keys distinct. The reference holds until a later call clears the full cache,
// so use it at once and don't store it.
const ScaledGlyph& Rasteriser::Scaled(int glyph, int w, int h) {
  const std::uint64_t key = static_cast<std::uint64_t>(glyph) << 40 |
                            static_cast<std::uint64_t>(w) << 20 | static_cast<std::uint64_t>(h);
  auto it = scaled_.find(key);
  if (it == scaled_.end()) {
    if (scaled_.size() >= kMaxScaledGlyphs) scaled_.clear();
    it = scaled_.emplace(key, ScaleGlyph(font_, glyph, w, h)).first;
  }
  return it->second;
}

template <typename Canvas>
void Rasteriser::DrawCharacter(Canvas& canvas, const Glyph& g) {
  if (g.code == ' ') return;
  const int left = kPrintLeft + offset_.x + g.x;
  const int top = offset_.y + g.y;
  const int x0 = ToPixels(left, dpi_);
  // The right edge is converted as a position, not as a width added to x0. A character that starts
  // where this one ends therefore gets the same pixel edge, with no gap or overlap from rounding.
  const int x1 = ToPixels(left + g.width, dpi_);
  const int y0 = Top(g);
  const int y1 = ToPixels(top + g.height, dpi_);
  const Rgb ink = RibbonColour(g.colour);
  const int glyph = font_.GlyphOf(pc::Cp437ToUnicode(g.code));
  // Double strike prints the line again a dot lower.
  const int passes = g.double_strike ? 2 : 1;
  // This comes to one pixel at each dpi the class allows: 144 / 216 gives 0, raised to 1, and 360
  // / 216 gives 1.
  const int strike_offset = std::max(1, dpi_ / 216);
  for (int pass = 0; pass < passes; ++pass) {
    const int dy = pass * strike_offset;
    if (glyph < 0) {
      DrawMissingGlyph(canvas, x0, y0 + dy, x1, y1 + dy, ink);
    } else if (x1 > x0 && y1 > y0) {
      DrawCell(canvas, Scaled(glyph, x1 - x0, y1 - y0), x0, y0 + dy, ink);
    }
  }
}

// Builds a Rasteriser for this one page, so the stock and scaled glyphs are lost afterwards. For a
// run of pages, keep one Rasteriser instead.
Image RenderPage(const Page& page, const PsfFont& font, int dpi) {
  return Rasteriser(font, dpi).Render(page);
}

}  // namespace vep::preview
