#pragma once

#include "stock/stock.h"

namespace vep::stock {

// How a label's print is laid into its rectangle: shrunk to fit (keeping its
// proportions, never enlarged), also enlarged, or kept at its true size and
// clipped.
enum class Fit { kShrink, kGrow, kNone };

struct Placement {
  Fit fit = Fit::kShrink;
  double margin = kPointsPerInch / 16;
  double offset_x = 0;  // shifts everything, points
  double offset_y = 0;
  bool outlines = false;  // draw each label's outline
  int first = 1;          // the label of the first sheet to start on, from 1
};

// Where a point (x, y) of the print lands: (left + scale x, top + scale y).
struct Transform {
  double scale = 1;
  double left = 0;
  double top = 0;
  bool clip = false;  // the print may leave the label; clip it to the label
};

// The label where it is printed: moved by the offset, as everything is.
Rect Shifted(const Rect& label, const Placement& placement);

// The print is content_width x content_height points from its top left corner.
Transform FitContent(double content_width, double content_height, const Rect& label,
                     const Placement& placement);

}  // namespace vep::stock
