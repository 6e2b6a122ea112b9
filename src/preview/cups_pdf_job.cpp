#include "preview/cups_pdf_job.h"

#include <cups/cups.h>

#include <utility>

#include "preview/preview_error.h"

namespace vep::preview {

namespace {

constexpr const char* kJobTitle = "vep labels";

std::string CupsSaid() {
  const char* text = cupsLastErrorString();
  if (text == nullptr || *text == '\0') text = ippErrorString(cupsLastError());
  return std::string("CUPS: ") + text;
}

// The one call to CUPS: the PDF as a job of the queue; why not, or empty.
std::string SubmitPdf(const std::string& queue, const std::string& pdf) {
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), kJobTitle, 0, nullptr);
  if (job == 0) return "the job was refused (" + CupsSaid() + ")";
  bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, kJobTitle, CUPS_FORMAT_PDF,
                                1) == HTTP_STATUS_CONTINUE;
  if (sent) {
    sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    sent =
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) <= IPP_STATUS_OK_CONFLICTING && sent;
  }
  if (sent) return "";
  const std::string error = "the job was not taken (" + CupsSaid() + ")";
  cupsCancelJob(queue.c_str(), job);
  return error;
}

class CupsJob : public PdfOutput {
 public:
  explicit CupsJob(std::string queue) : queue_(std::move(queue)) {}
  void Deliver(const std::string& pdf) override {
    if (pdf.empty()) return;
    if (std::string error = SubmitPdf(queue_, pdf); !error.empty()) {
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
