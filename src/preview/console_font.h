#pragma once

#include <string>

#include "preview/psf_font.h"

namespace vep::preview {

// The code page 437 console font the labels are drawn with: the first of a
// short list of places that exists. Throws PreviewError naming the places and
// the package to install when there is none.
std::string FindConsoleFont();
PsfFont LoadConsoleFont();

}  // namespace vep::preview
