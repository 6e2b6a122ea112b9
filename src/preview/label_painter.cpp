/*
 * Turns the glyphs of a page into cairo calls and measures the area they cover. PaintPrint walks
 * the glyphs in page order: AddShape gathers box-drawing and block characters as rectangles in
 * Fills, while other characters join a Run, which ShowRun shows as text once a glyph does not
 * continue it. The rectangles are merged and filled after the text, one fill for each pair of
 * colour and coverage. Points converts the page's integer units first, and the transform set on
 * cairo then maps points to the label.
 */
#include "preview/label_painter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/cp437.h"
#include "preview/rasteriser.h"

namespace vep::preview {

namespace {

constexpr double kPointsPerUnit = 72.0 / escp::kUnitsPerInch;

double Points(int units) { return units * kPointsPerUnit; }

// The arms of a box-drawing character from the cell's centre: 0 none, 1 a
// single line, 2 a double one. Code page 437 codes 179 to 218.
struct Arms {
  std::uint8_t up, down, left, right;
};

// Indexed by code - 179, so the order must follow the code page: 179 is the first entry, up and
// down single, and 218 the last, down and right single.
constexpr std::array<Arms, 40> kBoxArms = {{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // │┤╡╢╖
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // ╕╣║╗╝
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // ╜╛┐└┴
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // ┬├─┼╞
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // ╟╚╔╩╦
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // ╠═╬╧╨
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // ╤╥╙╘╒
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // ╓╫╪┘┌
}};

struct Box {
  double x, y, w, h;
};

// The rectangles of one fill. Filled, they are drawn as few rectangles as
// cover the same area: each run of neighbours along a row made one, then each
// stack of equal runs, so a logo's blocks and a rule are a handful of
// rectangles, not one a character cell.
class Boxes {
 public:
  void Add(const Box& b) { boxes_.push_back(b); }

  std::vector<Box> Merged() const {
    // Slack for rounding: x + w in doubles may miss the next cell's x by a hair.
    constexpr double kTouch = 1e-9;
    std::vector<Box> boxes = boxes_;
    // Sorting by y, height, then x puts the neighbours of a row next to each other, so one pass
    // that looks only at the last run is enough.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return std::tie(a.y, a.h, a.x) < std::tie(b.y, b.h, b.x);
    });
    std::vector<Box> rows;
    for (const Box& b : boxes) {
      if (!rows.empty()) {
        Box& last = rows.back();
        // Cells at x 0 and x 6, each 6 wide, become one box 12 wide. The max below keeps the wider
        // end when a box lies inside the run.
        if (b.y == last.y && b.h == last.h && b.x <= last.x + last.w + kTouch) {
          last.w = std::max(last.w, b.x + b.w - last.x);
          continue;
        }
      }
      rows.push_back(b);
    }
    // The same again downwards: runs of equal x and width become neighbours, ordered by y.
    std::sort(rows.begin(), rows.end(), [](const Box& a, const Box& b) {
      return std::tie(a.x, a.w, a.y) < std::tie(b.x, b.w, b.y);
    });
    std::vector<Box> stacks;
    for (const Box& b : rows) {
      if (!stacks.empty()) {
        Box& last = stacks.back();
        if (b.x == last.x && b.w == last.w && b.y <= last.y + last.h + kTouch) {
          last.h = std::max(last.h, b.y + b.h - last.y);
          continue;
        }
      }
      stacks.push_back(b);
    }
    return stacks;
  }

 private:
  std::vector<Box> boxes_;
};

// Rectangles gathered by colour and coverage and filled together, so that
// neighbouring cells share edges without seams.
using Fills = std::map<std::tuple<int, double>, Boxes>;

void AddArms(Boxes& boxes, const Box& cell, Arms arms) {
  const double t = std::max(0.25, cell.h / 12);  // the line's thickness
  const double cx = cell.x + cell.w / 2;
  const double cy = cell.y + cell.h / 2;
  // Offsets from the centre line to the near edge of each strip. A double line covers -1.5t to
  // -0.5t and 0.5t to 1.5t, leaving a gap of t. Kind 0 yields one offset too, hence the test of
  // the arm inside each loop.
  auto strips = [t](std::uint8_t kind) {
    return kind == 2 ? std::vector<double>{-1.5 * t, 0.5 * t} : std::vector<double>{-0.5 * t};
  };
  // Arms reach past the centre to the far side of the crossing line.
  const bool any_double = arms.up == 2 || arms.down == 2 || arms.left == 2 || arms.right == 2;
  const double reach = any_double ? 1.5 * t : 0.5 * t;
  for (double d : strips(arms.left)) {
    if (arms.left) boxes.Add({cell.x, cy + d, cx - cell.x + reach, t});
  }
  for (double d : strips(arms.right)) {
    if (arms.right) boxes.Add({cx - reach, cy + d, cell.x + cell.w - cx + reach, t});
  }
  for (double d : strips(arms.up)) {
    if (arms.up) boxes.Add({cx + d, cell.y, t, cy - cell.y + reach});
  }
  for (double d : strips(arms.down)) {
    if (arms.down) boxes.Add({cx + d, cy - reach, t, cell.y + cell.h - cy + reach});
  }
}

// True when the character is drawn as rectangles.
bool AddShape(Fills& fills, const escp::Glyph& g) {
  const Box cell{Points(g.x), Points(g.y), Points(g.width), Points(g.height)};
  const int colour = g.colour;
  if (g.code >= 179 && g.code <= 218) {
    AddArms(fills[{colour, 1.0}], cell, kBoxArms[g.code - 179]);
    return true;
  }
  switch (g.code) {
    case 176:  // ░ ▒ ▓
    case 177:
    case 178:
      // Shades are an even fill of partial alpha: 176 gives 0.25, 177 gives 0.5 and 178 gives
      // 0.75.
      fills[{colour, (g.code - 175) / 4.0}].Add(cell);
      return true;
    case 219:  // █
      fills[{colour, 1.0}].Add(cell);
      return true;
    case 220:  // ▄
      fills[{colour, 1.0}].Add({cell.x, cell.y + cell.h / 2, cell.w, cell.h / 2});
      return true;
    case 221:  // ▌
      fills[{colour, 1.0}].Add({cell.x, cell.y, cell.w / 2, cell.h});
      return true;
    case 222:  // ▐
      fills[{colour, 1.0}].Add({cell.x + cell.w / 2, cell.y, cell.w / 2, cell.h});
      return true;
    case 223:  // ▀
      fills[{colour, 1.0}].Add({cell.x, cell.y, cell.w, cell.h / 2});
      return true;
    default:
      return false;
  }
}

void SetInk(const CairoLibrary& c, cairo_t* cr, int colour, double alpha) {
  const Rgb ink = RibbonColour(colour);
  c.cairo_set_source_rgba(cr, ink.r / 255.0, ink.g / 255.0, ink.b / 255.0, alpha);
}

// A run of characters of one mode side by side on one line, shown as one text.
struct Run {
  const escp::Glyph* first = nullptr;
  std::string text;
  int end_x = 0;
  bool Continues(const escp::Glyph& g) const {
    // Positions are compared in the page's integer units, so the match is exact. A gap, another
    // line or a character printed over an earlier one starts a new run.
    return first != nullptr && g.y == first->y && g.x == end_x && g.width == first->width &&
           g.height == first->height && g.colour == first->colour &&
           g.double_strike == first->double_strike;
  }
};

void ShowRun(cairo_t* cr, const MonoFont& font, const Run& run) {
  // An empty Run is accepted, so PaintPrint can call this without checking; runs of blanks leave
  // no ink and are skipped.
  if (run.first == nullptr || run.text.find_first_not_of(' ') == std::string::npos) return;
  const CairoLibrary& c = font.cairo();
  const escp::Glyph& g = *run.first;
  const double w = Points(g.width);
  const double h = Points(g.height);
  c.cairo_set_font_face(cr, font.face(g.double_strike));
  cairo_matrix_t matrix;
  // Width and height scale apart, so that one advance fills the cell's width: an advance of 0.6 in
  // a cell 7.2 points wide gives a horizontal scale of 12.
  c.cairo_matrix_init_scale(&matrix, w / font.advance(), h / font.height());
  c.cairo_set_font_matrix(cr, &matrix);
  SetInk(c, cr, g.colour, 1.0);
  // Cairo places text by its baseline, which lies the font's share of ascent below the top of the
  // cell.
  c.cairo_move_to(cr, Points(g.x), Points(g.y) + h * font.ascent() / font.height());
  c.cairo_show_text(cr, run.text.c_str());
}

}  // namespace

stock::Content ExtentOf(const escp::Page& page) {
  int top = std::numeric_limits<int>::max();
  int right = 0;
  int bottom = 0;
  for (const escp::Glyph& g : page.glyphs) {
    // Blanks do not count, so trailing spaces do not widen the extent.
    if (g.code == ' ') continue;
    top = std::min(top, g.y);
    right = std::max(right, g.x + g.width);
    bottom = std::max(bottom, g.y + g.height);
  }
  // No glyph but blanks was seen; top still holds the largest int and must not be used.
  if (bottom == 0) return {};
  return {Points(top), Points(right), Points(bottom - top)};
}

void PaintPrint(cairo_t* cr, const MonoFont& font, const escp::Page& page,
                const stock::Transform& transform, const stock::Rect& label) {
  const CairoLibrary& c = font.cairo();
  c.cairo_save(cr);
  // The clip comes before the transform because the label's rectangle is in the caller's
  // coordinates, not the page's.
  if (transform.clip) {
    c.cairo_rectangle(cr, label.x, label.y, label.width, label.height);
    c.cairo_clip(cr);
  }
  // Translated before scaling, so left and top are not scaled themselves: x lands at left + scale
  // * x.
  c.cairo_translate(cr, transform.left, transform.top);
  c.cairo_scale(cr, transform.scale, transform.scale);
  Fills fills;
  Run run;
  for (const escp::Glyph& g : page.glyphs) {
    if (AddShape(fills, g)) {
      // A shape ends the text run, and the next character starts afresh.
      ShowRun(cr, font, run);
      run = Run{};
      continue;
    }
    if (!run.Continues(g)) {
      ShowRun(cr, font, run);
      // The run points into page.glyphs, which stays unchanged throughout the loop.
      run = Run{&g, "", g.x};
    }
    run.text += pc::Utf8Encode(pc::Cp437ToUnicode(g.code));
    run.end_x = g.x + g.width;
  }
  // The last run has no glyph after it to end it.
  ShowRun(cr, font, run);
  for (const auto& [key, boxes] : fills) {
    // The group's rectangles form one path filled once, so under cairo's default winding rule a
    // shade is not laid twice where they overlap.
    for (const Box& b : boxes.Merged()) c.cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    SetInk(c, cr, std::get<0>(key), std::get<1>(key));
    c.cairo_fill(cr);
  }
  c.cairo_restore(cr);
}

}  // namespace vep::preview
