#include "preview/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "preview/label_painter.h"

namespace vep::preview {

std::vector<PlacedLabel> PlaceLabels(const std::vector<escp::Page>& pages,
                                     const stock::Stock& stock, const stock::Placement& placement,
                                     int first_slot) {
  std::vector<PlacedLabel> placed;
  std::vector<stock::Rect> rects;  // before the offset
  std::vector<stock::Content> contents;
  const int per_sheet = static_cast<int>(stock.labels.size());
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
      label = {0, 0, stock::kTractorLabelWidth, std::max(1.0, length - stock::kTractorLabelGap)};
      p.sheet_width = label.width;
      p.sheet_height = label.height;
    }
    p.label = stock::Shifted(label, placement);
    placed.push_back(p);
    rects.push_back(label);
    contents.push_back(ExtentOf(page));
    ++slot;
  }
  // One scale for every label, that of the one that needs it most, so the
  // same print is the same size on each.
  const stock::Laying laying = stock::LayingOn(stock, placement);
  double common = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < placed.size(); ++i) {
    common = std::min(common, stock::FitScale(contents[i], rects[i], laying));
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    double scale = laying.fit == stock::Fit::kEach ? stock::FitScale(contents[i], rects[i], laying)
                                                   : common;
    if (std::isinf(scale)) scale = 1;  // nothing printed
    placed[i].transform = stock::PlaceContent(contents[i], rects[i], placement, laying, scale);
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

void StrokeOutlines(const CairoLibrary& c, cairo_t* cr, const std::vector<stock::Rect>& rects) {
  c.cairo_save(cr);
  c.cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
  c.cairo_set_line_width(cr, 0.5);
  for (const stock::Rect& r : rects) c.cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  c.cairo_stroke(cr);
  c.cairo_restore(cr);
}

}  // namespace vep::preview
