#pragma once

#include "escp/page.h"
#include "preview/mono_font.h"
#include "stock/placement.h"

namespace vep::preview {

// How far the print of a page reaches, in points from the left margin and the
// top of form: the right and bottom edges of its characters.
struct PrintExtent {
  double width = 0;
  double height = 0;
};

PrintExtent ExtentOf(const escp::Page& page);

// Draws the print of a page with cairo, mapped by a transform: the characters
// as real text in the monospaced face, at the pitch, size and colour the
// printer gave them; box-drawing and block characters as exact rectangles,
// so rules and logos join without gaps.
void PaintPrint(cairo_t* cr, const MonoFont& font, const escp::Page& page,
                const stock::Transform& transform, const stock::Rect& label);

}  // namespace vep::preview
