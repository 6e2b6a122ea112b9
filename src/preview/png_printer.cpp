/*
 * Turns each page into a PNG in the folder, then tells the callback, if there is one, the path and
 * the page.
 */
#include "preview/png_printer.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "preview/console_font.h"
#include "preview/png_writer.h"

namespace vep::preview {

PngPages::PngPages(std::string dir, int dpi, OnWritten on_written, PrintOffset offset)
    : dir_(std::move(dir)),
      font_(LoadConsoleFont()),
      rasteriser_(font_, dpi, offset),
      folder_(dir_),
      on_written_(std::move(on_written)) {}

void PngPages::Draw(const Page& page) {
  const int dpi = rasteriser_.dpi();
  // The callback draws while finished rows are already being compressed, so the size is given
  // beforehand; the height follows the page's length.
  const std::optional<std::vector<std::uint8_t>> png = EncodePngAsDrawn(
      rasteriser_.Width(), rasteriser_.Height(page.length),
      [&](DrawnRows& drawn) { return rasteriser_.RenderIndexed(page, &drawn); }, dpi);
  // Without an indexed picture the page is rendered again as a full image, which the folder
  // encodes itself.
  const std::string path = png ? folder_.Add(*png) : folder_.Add(rasteriser_.Render(page), dpi);
  if (on_written_) on_written_(path, page);
}

PrintOffset PrintHeadOffset(const stock::Placement& placement) {
  constexpr double kUnitsPerPoint = kUnitsPerInch / stock::kPointsPerInch;
  // Rounded to the nearest unit, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  return {static_cast<int>(std::lround(placement.offset_x * kUnitsPerPoint)),
          static_cast<int>(std::lround(placement.offset_y * kUnitsPerPoint))};
}

std::unique_ptr<escp::PagePrinter> MakePngPrinter(const std::string& dir, PrinterModel model,
                                                  PrintOffset offset) {
  return std::make_unique<escp::PagePrinter>(
      model, std::make_unique<PngPages>(dir, kDefaultDpi, PngPages::OnWritten(), offset));
}

}  // namespace vep::preview
