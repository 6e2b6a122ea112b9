/*
 * Computes where a label's print lands on the page and how far it is scaled.
 */
#include "stock/placement.h"

#include <algorithm>

namespace vep::stock {

Transform FitContent(double content_width, double content_height, const Rect& label,
                     const Placement& placement) {
  Transform t;
  t.left = label.x + placement.margin + placement.offset_x;
  t.top = label.y + placement.margin + placement.offset_y;
  const double room_width = std::max(0.0, label.width - 2 * placement.margin);
  const double room_height = std::max(0.0, label.height - 2 * placement.margin);
  // Also keeps an empty print out of the divisions below.
  if (placement.fit == Fit::kNone || content_width <= 0 || content_height <= 0) {
    t.clip = true;
    return t;
  }
  // The tighter direction decides: 252 x 189 points in a room of 189 x 189 gives min(0.75, 1) =
  // 0.75. The offset moves the print without changing its room.
  const double fits = std::min(room_width / content_width, room_height / content_height);
  t.scale = placement.fit == Fit::kGrow ? fits : std::min(1.0, fits);
  return t;
}

Rect Shifted(const Rect& label, const Placement& placement) {
  return {label.x + placement.offset_x, label.y + placement.offset_y, label.width, label.height};
}

}  // namespace vep::stock
