#include "preview/rasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "pc/cp437.h"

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

bool InRoundedBox(const Box& box, double radius, double x, double y) {
  if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
  double cx = std::clamp(x, box.left + radius, box.right - radius);
  double cy = std::clamp(y, box.top + radius, box.bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

void DrawLabel(Image& image, int dpi, double pitch) {
  const double px = dpi;
  const Box outer{static_cast<double>(ToPixels(kLabelLeft, dpi)), 0,
                  static_cast<double>(ToPixels(kLabelLeft + kLabelWidth, dpi)),
                  std::max(0.0, (pitch - kLabelGap) * px)};
  const Box inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
  const double radius = kCornerRadius * px;
  const int bottom = std::min(image.height, static_cast<int>(std::ceil(outer.bottom)));
  for (int y = 0; y < bottom; ++y) {
    for (int x = static_cast<int>(outer.left); x < static_cast<int>(outer.right); ++x) {
      double cx = x + 0.5;
      double cy = y + 0.5;
      if (!InRoundedBox(outer, radius, cx, cy)) continue;
      image.Set(x, y, InRoundedBox(inner, radius - 1, cx, cy) ? kPaperColour : kOutlineColour);
    }
  }
}

void DrawHole(Image& image, double cx, double cy, double radius) {
  for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
    for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
      double dx = x + 0.5 - cx;
      double dy = y + 0.5 - cy;
      if (image.Contains(x, y) && dx * dx + dy * dy <= radius * radius) {
        image.Set(x, y, kHoleColour);
      }
    }
  }
}

void DrawHoles(Image& image, int dpi, double pitch) {
  const double px = dpi;
  const double paper_width = static_cast<double>(kPaperWidth) / kUnitsPerInch;
  for (double y = kHolePitch / 2; y < pitch; y += kHolePitch) {
    DrawHole(image, kHoleInset * px, y * px, kHoleDiameter / 2 * px);
    DrawHole(image, (paper_width - kHoleInset) * px, y * px, kHoleDiameter / 2 * px);
  }
}

void DrawMissingGlyph(Image& image, int x0, int y0, int x1, int y1, Rgb ink) {
  const int inset_x = (x1 - x0) / 8;
  const int inset_y = (y1 - y0) / 8;
  x0 += inset_x;
  x1 -= inset_x + 1;
  y0 += inset_y;
  y1 -= inset_y + 1;
  for (int x = x0; x <= x1; ++x) {
    for (int y : {y0, y1}) {
      if (image.Contains(x, y)) image.Set(x, y, ink);
    }
  }
  for (int y = y0; y <= y1; ++y) {
    for (int x : {x0, x1}) {
      if (image.Contains(x, y)) image.Set(x, y, ink);
    }
  }
}

// How much of the source pixels [from, to) each one covers, for a box filter.
struct Span {
  int first = 0;
  int last = 0;  // inclusive
  double from = 0;
  double to = 0;
  double Overlap(int pixel) const {
    return std::min<double>(to, pixel + 1) - std::max<double>(from, pixel);
  }
};

Span SourceSpan(int pixel, int cell_start, int cell_size, int glyph_size) {
  Span span;
  span.from = static_cast<double>(pixel - cell_start) * glyph_size / cell_size;
  span.to = static_cast<double>(pixel + 1 - cell_start) * glyph_size / cell_size;
  span.first = static_cast<int>(span.from);
  span.last = std::min(glyph_size - 1, static_cast<int>(std::ceil(span.to)) - 1);
  return span;
}

Rgb Blend(Rgb under, Rgb ink, double cover) {
  auto mix = [cover](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * cover));
  };
  return {mix(under.r, ink.r), mix(under.g, ink.g), mix(under.b, ink.b)};
}

// Scales the font's glyph to the cell [x0, x1) x [y0, y1) pixels, each pixel
// inked as much as the glyph covers it.
void DrawGlyph(Image& image, const PsfFont& font, int glyph, int x0, int y0, int x1, int y1,
               Rgb ink) {
  const int w = x1 - x0;
  const int h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  const int left = std::max(x0, 0);
  const int right = std::min(x1, image.width);
  std::vector<Span> columns;
  for (int x = left; x < right; ++x) columns.push_back(SourceSpan(x, x0, w, font.width()));
  for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
    const Span row = SourceSpan(y, y0, h, font.height());
    for (int x = left; x < right; ++x) {
      const Span& column = columns[static_cast<std::size_t>(x - left)];
      double inked = 0;
      for (int gy = row.first; gy <= row.last; ++gy) {
        for (int gx = column.first; gx <= column.last; ++gx) {
          if (font.Pixel(glyph, gx, gy)) inked += row.Overlap(gy) * column.Overlap(gx);
        }
      }
      if (inked <= 0) continue;
      const double cover = std::min(1.0, inked / ((row.to - row.from) * (column.to - column.from)));
      image.Set(x, y, Blend(image.At(x, y), ink, cover));
    }
  }
}

void DrawCharacter(Image& image, const PsfFont& font, const Glyph& g, int dpi) {
  if (g.code == ' ') return;
  const int x0 = ToPixels(kPrintLeft + g.x, dpi);
  const int x1 = ToPixels(kPrintLeft + g.x + g.width, dpi);
  const int y0 = ToPixels(g.y, dpi);
  const int y1 = ToPixels(g.y + g.height, dpi);
  const Rgb ink = RibbonColour(g.colour);
  const int glyph = font.GlyphOf(pc::Cp437ToUnicode(g.code));
  // Double strike prints the line again a dot lower.
  const int passes = g.double_strike ? 2 : 1;
  const int strike_offset = std::max(1, dpi / 216);
  for (int pass = 0; pass < passes; ++pass) {
    const int dy = pass * strike_offset;
    if (glyph < 0) {
      DrawMissingGlyph(image, x0, y0 + dy, x1, y1 + dy, ink);
    } else {
      DrawGlyph(image, font, glyph, x0, y0 + dy, x1, y1 + dy, ink);
    }
  }
}

}  // namespace

Rgb RibbonColour(int colour) { return kRibbon[static_cast<std::size_t>(std::clamp(colour, 0, 6))]; }

Image RenderPage(const Page& page, const PsfFont& font, int dpi) {
  dpi = std::clamp(dpi, kMinDpi, kMaxDpi);
  Image image(ToPixels(kPaperWidth, dpi), std::max(1, ToPixels(page.length, dpi)), kBackingColour);
  const double pitch = static_cast<double>(page.length) / kUnitsPerInch;
  DrawHoles(image, dpi, pitch);
  DrawLabel(image, dpi, pitch);
  for (const Glyph& glyph : page.glyphs) DrawCharacter(image, font, glyph, dpi);
  return image;
}

}  // namespace vep::preview
