#include "preview/png_printer.h"

#include <utility>

#include "preview/console_font.h"
#include "preview/preview_error.h"

namespace vep::preview {

PngPrinter::PngPrinter(std::string dir, PrinterModel model)
    : dir_(std::move(dir)),
      font_(LoadConsoleFont()),
      rasteriser_(font_, kDefaultDpi),
      folder_(dir_),
      interpreter_(model) {}

PngPrinter::~PngPrinter() { Close(); }

pc::PrinterWrite PngPrinter::Write(std::string_view bytes) {
  for (char byte : bytes) {
    interpreter_.Put(static_cast<std::uint8_t>(byte));
    ++page_bytes_;
    WriteFinishedPages();
  }
  return {bytes.size()};
}

void PngPrinter::Close() {
  interpreter_.Finish();
  WriteFinishedPages();
  page_bytes_ = 0;  // what is left draws nothing
}

void PngPrinter::WriteFinishedPages() {
  while (std::optional<Page> page = interpreter_.TakePage()) {
    try {
      folder_.Add(rasteriser_.Render(*page));
    } catch (const PreviewError& e) {
      error_ = e.what();
      lost_bytes_ += page_bytes_;
    }
    page_bytes_ = 0;
  }
}

std::unique_ptr<pc::PrinterSink> MakePngPrinter(const std::string& dir, PrinterModel model) {
  return std::make_unique<PngPrinter>(dir, model);
}

}  // namespace vep::preview
