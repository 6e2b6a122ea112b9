/*
 * Assigns pages in order to label positions, counting slots on from the first one, and works out
 * each page's rectangle and transform in points. The outline functions then turn a placed label
 * into rectangles and stroke them with cairo.
 */
#include "preview/sheet_layout.h"

#include <algorithm>

#include "preview/label_painter.h"

namespace vep::preview {

std::vector<PlacedLabel> PlaceLabels(const std::vector<escp::Page>& pages,
                                     const stock::Stock& stock, const stock::Placement& placement,
                                     int first_slot) {
  std::vector<PlacedLabel> placed;
  const int per_sheet = static_cast<int>(stock.labels.size());
  int slot = stock.sheet() ? std::clamp(first_slot, 0, per_sheet - 1) : 0;
  for (const escp::Page& page : pages) {
    PlacedLabel p;
    // Points into the caller's vector, which must outlive the result and not be resized meanwhile.
    p.page = &page;
    stock::Rect label;
    if (stock.sheet()) {
      // With 10 labels to a sheet, slot 23 is label 3 of sheet 2, both from 0.
      p.sheet = slot / per_sheet;
      label = stock.labels[static_cast<std::size_t>(slot % per_sheet)];
      p.sheet_width = stock.page_width;
      p.sheet_height = stock.page_height;
    } else {
      p.sheet = slot;
      const double length = page.length * 72.0 / escp::kUnitsPerInch;
      label = {0, 0, stock::kTractorLabelWidth, std::max(1.0, length - stock::kTractorLabelGap)};
      p.sheet_width = label.width;
      p.sheet_height = label.height;
    }
    const PrintExtent extent = ExtentOf(page);
    p.transform = stock::FitContent(extent.width, extent.height, label, placement);
    p.label = stock::Shifted(label, placement);
    placed.push_back(p);
    ++slot;
  }
  return placed;
}

std::vector<stock::Rect> SheetOutlines(const PlacedLabel& label, const stock::Stock& stock,
                                       const stock::Placement& placement) {
  if (!stock.sheet()) return {label.label};
  std::vector<stock::Rect> rects;
  for (const stock::Rect& r : stock.labels) rects.push_back(stock::Shifted(r, placement));
  return rects;
}

// The rectangles form one path that a single stroke draws and clears; save and restore keep the
// colour and width from later drawing.
void StrokeOutlines(const CairoLibrary& c, cairo_t* cr, const std::vector<stock::Rect>& rects) {
  c.cairo_save(cr);
  c.cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
  c.cairo_set_line_width(cr, 0.5);
  for (const stock::Rect& r : rects) c.cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  c.cairo_stroke(cr);
  c.cairo_restore(cr);
}

}  // namespace vep::preview
