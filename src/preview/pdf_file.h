#pragma once

#include <memory>
#include <string>

#include "preview/pdf_pages.h"

namespace vep::preview {

// Why no PDF may be written at path, or empty when one may: path is a new
// name in a directory the user may write, or a regular file there that the
// user may write. A link, a device, a FIFO or a directory is never replaced.
std::string PdfTargetProblem(const std::string& path);

// A PDF file written anew, whole, each time: into a new file beside it, then
// renamed over it, with the mode of the file it replaces. Each time it is
// checked again as PdfTargetProblem checks it.
std::unique_ptr<PdfOutput> PdfFile(std::string path);

}  // namespace vep::preview
