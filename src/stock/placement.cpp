#include "stock/placement.h"

#include <algorithm>
#include <limits>

namespace vep::stock {

Fit FitOn(const Stock& stock, const Placement& placement) {
  return placement.fit.value_or(stock.sheet() ? Fit::kShrink : Fit::kNone);
}

double FitScale(const Content& content, const Rect& label, const Placement& placement, Fit fit) {
  if (fit == Fit::kNone) return 1;
  const double room_width = std::max(0.0, label.width - 2 * placement.margin);
  const double room_height = std::max(0.0, label.height - 2 * placement.margin);
  double fits = std::numeric_limits<double>::infinity();
  if (content.width > 0) fits = std::min(fits, room_width / content.width);
  if (content.height > 0) fits = std::min(fits, room_height / content.height);
  return fit == Fit::kGrow ? fits : std::min(1.0, fits);
}

Transform PlaceContent(const Content& content, const Rect& label, const Placement& placement,
                       double scale, Fit fit) {
  Transform t;
  t.scale = scale;
  t.left = label.x + placement.margin + placement.offset_x;
  t.top = label.y + placement.margin + placement.offset_y - scale * content.top;
  t.clip = fit == Fit::kNone;
  return t;
}

Rect Shifted(const Rect& label, const Placement& placement) {
  return {label.x + placement.offset_x, label.y + placement.offset_y, label.width, label.height};
}

}  // namespace vep::stock
