// Feeds arbitrary bytes to the printer-stream interpreter and draws the pages:
// every stream must end in bounded pages that lie on the paper, and drawing
// them must stay inside the picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "preview/console_font.h"
#include "preview/escp_interpreter.h"
#include "preview/rasteriser.h"

namespace {

using namespace vep::preview;

constexpr int kDrawnPages = 1;  // the rest are only checked, to keep each run short

void Check(const Page& page) {
  if (page.length <= 0 || page.length > 22 * kUnitsPerInch) std::abort();
  if (page.glyphs.size() > kMaxGlyphsPerPage) std::abort();
  for (const Glyph& g : page.glyphs) {
    if (g.x < 0 || g.width <= 0 || g.x + g.width > 8 * kUnitsPerInch) std::abort();
    if (g.y < 0 || g.height <= 0 || g.y >= page.length + kUnitsPerInch / 8) std::abort();
    if (g.colour > 6) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PsfFont font = LoadConsoleFont();
  if (size == 0) return 0;
  EscpInterpreter interpreter(data[0] & 1 ? PrinterModel::kLq : PrinterModel::kFx);
  int pages = 0;
  auto take_pages = [&] {
    while (std::optional<Page> page = interpreter.TakePage()) {
      Check(*page);
      if (pages++ < kDrawnPages) {
        Image image = RenderPage(*page, font, kMinDpi);
        if (image.width != ToPixels(kPaperWidth, kMinDpi)) std::abort();
      }
    }
  };
  for (std::size_t i = 1; i < size; ++i) {
    interpreter.Put(data[i]);
    take_pages();
  }
  interpreter.Finish();
  take_pages();
  return 0;
}
