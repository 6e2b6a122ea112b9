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

pc::PrinterStatus PngPrinter::Put(std::uint8_t byte) {
  interpreter_.Put(byte);
  return WriteFinishedPages() ? pc::PrinterStatus::kAccepted : pc::PrinterStatus::kIoError;
}

void PngPrinter::Close() {
  interpreter_.Finish();
  WriteFinishedPages();
}

bool PngPrinter::WriteFinishedPages() {
  bool written = true;
  while (std::optional<Page> page = interpreter_.TakePage()) {
    try {
      folder_.Add(rasteriser_.Render(*page));
    } catch (const PreviewError& e) {
      error_ = e.what();
      written = false;
    }
  }
  return written;
}

std::unique_ptr<pc::PrinterSink> MakePngPrinter(const std::string& dir, PrinterModel model) {
  return std::make_unique<PngPrinter>(dir, model);
}

}  // namespace vep::preview
