/*
 * Runs printer bytes through the interpreter and passes each finished page to the drawer, up to
 * kMaxPages. Deliver catches a drawer's runtime_error, keeps its message in error_ and moves the
 * held bytes to lost_bytes_.
 */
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
    // Checked after each byte, so page_bytes_ is credited to the page that byte finished.
    DrawFinishedPages();
  }
  return {bytes.size()};
}

template <typename Step>
void PagePrinter::Deliver(Step step) {
  try {
    step();
  } catch (const std::runtime_error& e) {
    error_ = e.what();
    lost_bytes_ += held_bytes_;
    held_bytes_ = 0;
  }
  if (!drawer_->Holds()) held_bytes_ = 0;
}

void PagePrinter::EndJob() {
  Deliver([this] { drawer_->EndJob(); });
}

void PagePrinter::Close() {
  if (closed_) return;
  closed_ = true;
  interpreter_.Finish();
  DrawFinishedPages();
  page_bytes_ = 0;  // what is left draws nothing
  Deliver([this] { drawer_->Close(); });
}

void PagePrinter::DrawFinishedPages() {
  while (std::optional<Page> page = interpreter_.TakePage()) {
    if (++pages_ > kMaxPages) {
      error_ = "the stream makes more than " + std::to_string(kMaxPages) +
               " pages; stopped after the first " + std::to_string(kMaxPages);
      lost_bytes_ += page_bytes_;
    } else {
      // Added before drawing, so a failing Draw counts this page as lost along with those still
      // held.
      held_bytes_ += page_bytes_;
      Deliver([&] { drawer_->Draw(*page); });
    }
    page_bytes_ = 0;
  }
}

}  // namespace vep::escp
