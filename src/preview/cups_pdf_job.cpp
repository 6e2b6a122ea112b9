/*
 * Submits PDFs of labels as jobs to a print queue, with the stock's page size as the paper, and
 * turns an error text from the submission into a PreviewError that names the output.
 */
#include "preview/cups_pdf_job.h"

#include <utility>

#include "host/cups_printer.h"
#include "preview/preview_error.h"

namespace vep::preview {

namespace {

class CupsJob : public PdfOutput {
 public:
  CupsJob(std::string queue, pc::Paper paper) : queue_(std::move(queue)), paper_(paper) {}
  void Deliver(const std::string& pdf) override {
    // An empty PDF makes no job.
    if (pdf.empty()) return;
    if (std::string error = pc::SubmitPdfJob(queue_, pdf, paper_); !error.empty()) {
      throw PreviewError(Name() + ": " + error);
    }
  }
  std::string Name() const override { return "lp:" + queue_; }

 private:
  std::string queue_;
  pc::Paper paper_;
};

}  // namespace

std::unique_ptr<PdfOutput> CupsPdfJob(std::string queue, const stock::Stock& stock) {
  return std::make_unique<CupsJob>(std::move(queue),
                                   pc::Paper{stock.page_width, stock.page_height});
}

}  // namespace vep::preview
