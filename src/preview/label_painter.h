#pragma once

#include "escp/page.h"
#include "preview/mono_font.h"
#include "stock/placement.h"

namespace vep::preview {

// Where the print of a page lies: its characters from the left margin to
// their right edge, and from the top of the first line that prints any to the
// bottom of the last.
stock::Content ExtentOf(const escp::Page& page);

// Draws the print of a page with cairo, mapped by a transform: the characters
// as real text in the monospaced face, at the pitch, size and colour the
// printer gave them; box-drawing and block characters as exact rectangles,
// so rules and logos join without gaps.
void PaintPrint(cairo_t* cr, const MonoFont& font, const escp::Page& page,
                const stock::Transform& transform, const stock::Rect& label);

}  // namespace vep::preview
