#include "preview/cups_pdf_job.h"

#include <utility>

#include "host/cups_printer.h"
#include "preview/preview_error.h"

namespace vep::preview {

namespace {

class CupsJob : public PdfOutput {
 public:
  explicit CupsJob(std::string queue) : queue_(std::move(queue)) {}
  void Deliver(const std::string& pdf) override {
    if (pdf.empty()) return;
    if (std::string error = pc::SubmitPdfJob(queue_, pdf); !error.empty()) {
      throw PreviewError(Name() + ": " + error);
    }
  }
  std::string Name() const override { return "lp:" + queue_; }
  bool PerJob() const override { return true; }

 private:
  std::string queue_;
};

}  // namespace

std::unique_ptr<PdfOutput> CupsPdfJob(std::string queue) {
  return std::make_unique<CupsJob>(std::move(queue));
}

}  // namespace vep::preview
