#include "escp/page_printer.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace vep::escp {

PagePrinter::PagePrinter(PrinterModel model, std::unique_ptr<PageDrawer> drawer)
    : interpreter_(model), drawer_(std::move(drawer)) {}

PagePrinter::~PagePrinter() { Close(); }

pc::PrinterWrite PagePrinter::Write(std::string_view bytes) {
  for (char byte : bytes) {
    interpreter_.Put(static_cast<std::uint8_t>(byte));
    ++page_bytes_;
    DrawFinishedPages();
  }
  return {bytes.size()};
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
  page_bytes_ = 0;  // what is left draws nothing
  try {
    drawer_->Close();
  } catch (const std::runtime_error& e) {
    error_ = e.what();
  }
}

void PagePrinter::DrawFinishedPages() {
  while (std::optional<Page> page = interpreter_.TakePage()) {
    if (++pages_ > kMaxPages) {
      error_ = "the stream makes more than " + std::to_string(kMaxPages) +
               " pages; stopped after the first " + std::to_string(kMaxPages);
      lost_bytes_ += page_bytes_;
    } else {
      try {
        drawer_->Draw(*page);
      } catch (const std::runtime_error& e) {
        error_ = e.what();
        lost_bytes_ += page_bytes_;
      }
    }
    page_bytes_ = 0;
  }
}

}  // namespace vep::escp
