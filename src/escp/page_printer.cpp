#include "escp/page_printer.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace vep::escp {

PagePrinter::PagePrinter(PrinterModel model, std::unique_ptr<PageDrawer> drawer)
    : interpreter_(model), drawer_(std::move(drawer)) {}

PagePrinter::~PagePrinter() { Close(); }

pc::PrinterStatus PagePrinter::Put(std::uint8_t byte) {
  interpreter_.Put(byte);
  return DrawFinishedPages() ? pc::PrinterStatus::kAccepted : pc::PrinterStatus::kIoError;
}

void PagePrinter::EndJob() {
  try {
    drawer_->EndJob();
  } catch (const std::runtime_error& e) {
    error_ = e.what();
  }
}

void PagePrinter::Close() {
  if (closed_) return;
  closed_ = true;
  interpreter_.Finish();
  DrawFinishedPages();
  try {
    drawer_->Close();
  } catch (const std::runtime_error& e) {
    error_ = e.what();
  }
}

bool PagePrinter::DrawFinishedPages() {
  bool drawn = true;
  while (std::optional<Page> page = interpreter_.TakePage()) {
    if (++pages_ > kMaxPages) {
      error_ = "the stream makes more than " + std::to_string(kMaxPages) +
               " pages; stopped after the first " + std::to_string(kMaxPages);
      drawn = false;
      continue;
    }
    try {
      drawer_->Draw(*page);
    } catch (const std::runtime_error& e) {
      error_ = e.what();
      drawn = false;
    }
  }
  return drawn;
}

}  // namespace vep::escp
