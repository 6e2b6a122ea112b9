// Feeds arbitrary bytes to the printer-stream interpreter through the printer
// that hands pages to a drawer: every stream must end in bounded pages whose
// characters lie on the paper. Pages are checked, not drawn, and an input
// stops once it has made kMaxPages pages, so each run stays short and the
// fuzzer spends its time on the interpreter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "escp/page_drawer.h"
#include "escp/page_printer.h"

namespace {

using namespace vep::escp;

constexpr long kMaxPages = 64;

class CheckedPages : public PageDrawer {
 public:
  void Draw(const Page& page) override {
    if (page.length <= 0 || page.length > 22 * kUnitsPerInch) std::abort();
    if (page.glyphs.size() > kMaxGlyphsPerPage) std::abort();
    for (const Glyph& g : page.glyphs) {
      if (g.x < 0 || g.width <= 0 || g.x + g.width > 8 * kUnitsPerInch) std::abort();
      if (g.y < 0 || g.height <= 0 || g.y >= page.length + kUnitsPerInch / 8) std::abort();
      if (g.colour > 6) std::abort();
    }
  }
  std::string Name() const override { return "checks"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  PagePrinter printer(data[0] & 1 ? PrinterModel::kLq : PrinterModel::kFx,
                      std::make_unique<CheckedPages>());
  for (std::size_t i = 1; i < size && printer.pages() < kMaxPages; ++i) {
    const char byte = static_cast<char>(data[i]);
    if (printer.Write(std::string_view(&byte, 1)).taken != 1) std::abort();
  }
  printer.Close();
  return 0;
}
