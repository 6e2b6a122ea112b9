/*
 * Works out where a label's print lands on the sheet, in points: LayingOn settles fit and margin,
 * FitScale turns them into one label's scale, and PlaceContent builds the transform from whatever
 * scale its caller settles on.
 */
#include "stock/placement.h"

#include <algorithm>
#include <limits>

namespace vep::stock {

Laying LayingOn(const Stock& stock, const Placement& placement) {
  return {placement.fit.value_or(stock.sheet() ? Fit::kShrink : Fit::kNone),
          placement.margin.value_or(stock.margin)};
}

double FitScale(const Content& content, const Rect& label, const Laying& laying) {
  const Fit fit = laying.fit;
  if (fit == Fit::kNone) return 1;
  // A margin wider than half the label leaves no room, giving scale 0 rather than a negative one
  // that would mirror the print.
  const double room_width = std::max(0.0, label.width - 2 * laying.margin);
  const double room_height = std::max(0.0, label.height - 2 * laying.margin);
  double fits = std::numeric_limits<double>::infinity();
  if (content.width > 0) fits = std::min(fits, room_width / content.width);
  if (content.height > 0) fits = std::min(fits, room_height / content.height);
  return fit == Fit::kGrow ? fits : std::min(1.0, fits);
}

Transform PlaceContent(const Content& content, const Rect& label, const Placement& placement,
                       const Laying& laying, double scale) {
  Transform t;
  t.scale = scale;
  t.left = label.x + laying.margin + placement.offset_x;
  // Content starts below the top of form, so its scaled top is taken off: at top 36 and scale 0.5,
  // 18 points.
  t.top = label.y + laying.margin + placement.offset_y - scale * content.top;
  t.clip = laying.fit == Fit::kNone;
  return t;
}

Rect Shifted(const Rect& label, const Placement& placement) {
  return {label.x + placement.offset_x, label.y + placement.offset_y, label.width, label.height};
}

}  // namespace vep::stock
