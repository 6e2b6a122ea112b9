#pragma once

#include <memory>
#include <string>

#include "preview/pdf_pages.h"

namespace vep::preview {

// Each print job's labels as one PDF job to a CUPS queue, which the queue's
// driver prints on any printer.
std::unique_ptr<PdfOutput> CupsPdfJob(std::string queue);

}  // namespace vep::preview
