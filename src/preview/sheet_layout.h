#pragma once

#include <vector>

#include "escp/page.h"
#include "preview/cairo_library.h"
#include "stock/placement.h"
#include "stock/stock.h"

namespace vep::preview {

// One label of print in its place: on which sheet, in which rectangle, and
// how its print is mapped there.
struct PlacedLabel {
  const escp::Page* page = nullptr;
  int sheet = 0;  // from 0
  double sheet_width = 0;
  double sheet_height = 0;
  stock::Rect label;  // moved by the offset
  stock::Transform transform;
};

// Where the labels go on the stock, the first at label `first_slot` (from 0)
// of the first sheet. On the tractor-feed stock each label is a sheet of its
// own, as wide as the label and as long as its page less the gap.
std::vector<PlacedLabel> PlaceLabels(const std::vector<escp::Page>& pages,
                                     const stock::Stock& stock, const stock::Placement& placement,
                                     int first_slot);

// The rectangles of a sheet where they are printed, for outlines.
std::vector<stock::Rect> SheetOutlines(const PlacedLabel& label, const stock::Stock& stock,
                                       const stock::Placement& placement);

// Strokes the outlines of labels in these rectangles as gLabels draws them,
// 0.25 pt in black: rounded corners, circles, ellipses, a CD's hole.
void StrokeOutlines(const CairoLibrary& c, cairo_t* cr, const stock::Stock& stock,
                    const std::vector<stock::Rect>& rects);

// Strokes a sheet's crop marks (stock::CropMarks), moved by the offset.
void StrokeCropMarks(const CairoLibrary& c, cairo_t* cr, const stock::Stock& stock,
                     const stock::Placement& placement);

}  // namespace vep::preview
