#pragma once

#include "preview/image.h"
#include "preview/page.h"
#include "preview/psf_font.h"

namespace vep::preview {

inline constexpr int kDefaultDpi = 144;
inline constexpr int kMinDpi = 36;
inline constexpr int kMaxDpi = 360;  // the LQ's own dot

// The label stock, in units: a backing strip with a row of tractor holes down
// each side and the labels between them; print starts a little inside the
// label's left edge, and the top of form is the label's top edge.
inline constexpr int kPaperWidth = 4 * kUnitsPerInch + kUnitsPerInch / 2;
inline constexpr int kLabelLeft = kUnitsPerInch / 2;
inline constexpr int kLabelWidth = 3 * kUnitsPerInch + kUnitsPerInch / 2;
inline constexpr int kPrintLeft = kLabelLeft + kUnitsPerInch / 8;

Rgb RibbonColour(int colour);
inline constexpr Rgb kPaperColour = {255, 255, 255};

// Where a paper position falls on a picture of this resolution.
constexpr int ToPixels(int units, int dpi) {
  return static_cast<int>(static_cast<long long>(units) * dpi / kUnitsPerInch);
}

// The picture of one page on the label stock; dpi in kMinDpi..kMaxDpi.
Image RenderPage(const Page& page, const PsfFont& font, int dpi);

}  // namespace vep::preview
