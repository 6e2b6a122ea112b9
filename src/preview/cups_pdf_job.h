#pragma once

#include <memory>
#include <string>

#include "preview/pdf_pages.h"
#include "stock/stock.h"

namespace vep::preview {

// Labels as PDF jobs of a CUPS queue, which the queue's driver prints on any
// printer, on the paper of the stock's sheets at their true size.
std::unique_ptr<PdfOutput> CupsPdfJob(std::string queue, const stock::Stock& stock);

}  // namespace vep::preview
