#pragma once

#include <optional>

#include "stock/stock.h"

namespace vep::stock {

// How labels' print is laid into their rectangles: all shrunk by one scale,
// that of the label that needs it most (keeping proportions, never enlarged),
// all enlarged or shrunk by one scale, each shrunk by its own, or kept at
// true size and clipped.
enum class Fit { kShrink, kGrow, kEach, kNone };

struct Placement {
  // Nothing: the stock's own (LayingOn).
  std::optional<Fit> fit;
  std::optional<double> margin;
  double offset_x = 0;  // shifts everything, points
  double offset_y = 0;
  bool outlines = false;    // draw each label's outline
  bool crop_marks = false;  // draw gLabels' crop marks beside the labels
  int first = 1;            // the label of the first sheet to start on, from 1
};

// How the print is laid into a stock's labels.
struct Laying {
  Fit fit = Fit::kShrink;
  double margin = kPointsPerInch / 16;
};

// The fit and margin asked for, else the stock's own: shrink on a sheet, true
// size on the tractor-feed stock, whose pages are the labels themselves; the
// template's markup margin.
Laying LayingOn(const Stock& stock, const Placement& placement);

// A label's print, in points: from the left margin to its right edge, and
// from the top of its first printed line to its bottom. What the printer fed
// before that line is not part of the label.
struct Content {
  double top = 0;  // below the top of form
  double width = 0;
  double height = 0;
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

// The scale that lays this print into the label inside the margin, as the
// fit says (1 for kNone); infinite where nothing limits it (no print, kGrow).
double FitScale(const Content& content, const Rect& label, const Laying& laying);

// The print at this scale at the top left of the label, inside the margin,
// moved by the offset.
Transform PlaceContent(const Content& content, const Rect& label, const Placement& placement,
                       const Laying& laying, double scale);

}  // namespace vep::stock
