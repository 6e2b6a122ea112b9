/*
 * Assigns pages of print to labels on sheets and strokes the labels' outlines and crop marks with
 * cairo. PlaceLabels needs two passes: the first gives each page its sheet and rectangle and
 * measures its print, and the second makes the transforms once the common scale is known.
 * SheetOutlines and StrokeCropMarks apply the same placement offset as the labels, so the lines
 * move with the print. Both stroking functions save and restore the cairo state around their own
 * colour and line width.
 */
#include "preview/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "preview/label_painter.h"

namespace vep::preview {

// The result points into `pages`, which must stay alive and unchanged while it is used. Sheet
// stock needs at least one label, as slots are divided by their number.
std::vector<PlacedLabel> PlaceLabels(const std::vector<escp::Page>& pages,
                                     const stock::Stock& stock, const stock::Placement& placement,
                                     int first_slot) {
  std::vector<PlacedLabel> placed;
  std::vector<stock::Rect> rects;  // before the offset
  std::vector<stock::Content> contents;
  const int per_sheet = static_cast<int>(stock.labels.size());
  // Slots count on across sheets. With 10 labels and first_slot 8, three pages get slots 8, 9 and
  // 10: the last two labels of sheet 0 and the first of sheet 1.
  int slot = stock.sheet() ? std::clamp(first_slot, 0, per_sheet - 1) : 0;
  for (const escp::Page& page : pages) {
    PlacedLabel p;
    p.page = &page;
    stock::Rect label;
    if (stock.sheet()) {
      p.sheet = slot / per_sheet;
      label = stock.labels[static_cast<std::size_t>(slot % per_sheet)];
      p.sheet_width = stock.page_width;
      p.sheet_height = stock.page_height;
    } else {
      p.sheet = slot;
      const double length = page.length * 72.0 / escp::kUnitsPerInch;
      // The lower limit of 1 point keeps a page shorter than the gap from getting a height of zero
      // or less.
      label = {0, 0, stock::kTractorLabelWidth, std::max(1.0, length - stock::kTractorLabelGap)};
      p.sheet_width = label.width;
      p.sheet_height = label.height;
    }
    p.label = stock::Shifted(label, placement);
    placed.push_back(p);
    // Kept unmoved because PlaceContent is given the placement as well. The three vectors run in
    // step, with index i the same page in each.
    rects.push_back(label);
    contents.push_back(ExtentOf(page));
    ++slot;
  }
  // One scale for every label, that of the one that needs it most, so the
  // same print is the same size on each.
  const stock::Laying laying = stock::LayingOn(stock, placement);
  // Starting at infinity lets a page with nothing printed, whose scale is infinite, leave the
  // other pages' scale alone.
  double common = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < placed.size(); ++i) {
    common = std::min(common, stock::FitScale(contents[i], rects[i], laying));
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    double scale =
        laying.fit == stock::Fit::kEach ? stock::FitScale(contents[i], rects[i], laying) : common;
    if (std::isinf(scale)) scale = 1;  // nothing printed
    placed[i].transform = stock::PlaceContent(contents[i], rects[i], placement, laying, scale);
  }
  return placed;
}

std::vector<stock::Rect> SheetOutlines(const PlacedLabel& label, const stock::Stock& stock,
                                       const stock::Placement& placement) {
  // A tractor-feed sheet is its one label, already moved by PlaceLabels. Otherwise the stock's
  // labels are all outlined, including those that get no print.
  if (!stock.sheet()) return {label.label};
  std::vector<stock::Rect> rects;
  for (const stock::Rect& r : stock.labels) rects.push_back(stock::Shifted(r, placement));
  return rects;
}

namespace {

// The path of one label's outline in its rectangle, as the template draws it.
void OutlinePath(const CairoLibrary& c, cairo_t* cr, const stock::Stock& stock,
                 const stock::Rect& r) {
  // Only adds to the current path; stroking is left to StrokeOutlines.
  constexpr double kPi = 3.14159265358979323846;
  const double cx = r.x + r.width / 2;
  const double cy = r.y + r.height / 2;
  switch (stock.shape) {
    case stock::Shape::kRectangle: {
      // Half the shorter side is the most a corner can take before the arcs overlap: a corner of
      // 20 on a label of 100 x 30 becomes 15.
      const double k = std::min({stock.corner, r.width / 2, r.height / 2});
      if (k <= 0) {
        c.cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
      }
      // Cairo joins the end of one arc to the start of the next with a line, so the four arcs draw
      // the straight sides too. The new sub-path prevents such a line from the previous label's
      // outline.
      c.cairo_new_sub_path(cr);
      c.cairo_arc(cr, r.x + r.width - k, r.y + k, k, -kPi / 2, 0);
      c.cairo_arc(cr, r.x + r.width - k, r.y + r.height - k, k, 0, kPi / 2);
      c.cairo_arc(cr, r.x + k, r.y + r.height - k, k, kPi / 2, kPi);
      c.cairo_arc(cr, r.x + k, r.y + k, k, kPi, 3 * kPi / 2);
      c.cairo_close_path(cr);
      return;
    }
    case stock::Shape::kEllipse:
      // A circle scaled to the ellipse; the stroke after the restore keeps its width.
      c.cairo_save(cr);
      c.cairo_translate(cr, cx, cy);
      c.cairo_scale(cr, r.width / 2, r.height / 2);
      c.cairo_new_sub_path(cr);
      c.cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      c.cairo_restore(cr);
      return;
    case stock::Shape::kRound:
    case stock::Shape::kCd:
      c.cairo_new_sub_path(cr);
      // Taking the longer side makes the circle of a card-shaped CD label reach beyond its
      // rectangle, which the clip in StrokeOutlines cuts off. The hole is given as a radius.
      c.cairo_arc(cr, cx, cy, std::max(r.width, r.height) / 2, 0, 2 * kPi);
      if (stock.hole > 0) {
        c.cairo_new_sub_path(cr);
        c.cairo_arc(cr, cx, cy, stock.hole, 0, 2 * kPi);
      }
      return;
  }
}

}  // namespace

void StrokeOutlines(const CairoLibrary& c, cairo_t* cr, const stock::Stock& stock,
                    const std::vector<stock::Rect>& rects) {
  c.cairo_save(cr);
  c.cairo_set_source_rgb(cr, 0, 0, 0);
  c.cairo_set_line_width(cr, 0.25);
  for (const stock::Rect& r : rects) {
    if (stock.shape == stock::Shape::kCd) {
      // A CD label cut to a card: its circle within the card's rectangle.
      c.cairo_save(cr);
      c.cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      c.cairo_clip(cr);
      OutlinePath(c, cr, stock, r);
      c.cairo_stroke(cr);
      c.cairo_restore(cr);
    } else {
      OutlinePath(c, cr, stock, r);
    }
  }
  c.cairo_stroke(cr);
  c.cairo_restore(cr);
}

void StrokeCropMarks(const CairoLibrary& c, cairo_t* cr, const stock::Stock& stock,
                     const stock::Placement& placement) {
  c.cairo_save(cr);
  c.cairo_set_source_rgb(cr, 0, 0, 0);
  c.cairo_set_line_width(cr, 0.25);
  for (const stock::CropLine& l : stock::CropMarks(stock)) {
    c.cairo_move_to(cr, l.x1 + placement.offset_x, l.y1 + placement.offset_y);
    c.cairo_line_to(cr, l.x2 + placement.offset_x, l.y2 + placement.offset_y);
  }
  c.cairo_stroke(cr);
  c.cairo_restore(cr);
}

}  // namespace vep::preview
