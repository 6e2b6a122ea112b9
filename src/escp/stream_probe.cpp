#include "escp/stream_probe.h"

#include "escp/escp_interpreter.h"

namespace vep::escp {

bool UsesLqCommands(std::istream& in) {
  EscpInterpreter interpreter(PrinterModel::kFx);
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      interpreter.Put(static_cast<std::uint8_t>(buffer[i]));
      if (interpreter.saw_lq_command()) return true;
      while (interpreter.TakePage()) {
      }
    }
  }
  return false;
}

long CountLabels(std::istream& in, PrinterModel model) {
  EscpInterpreter interpreter(model);
  long labels = 0;
  auto take = [&] {
    while (std::optional<Page> page = interpreter.TakePage()) {
      labels += !page->glyphs.empty() || page->dropped > 0;
    }
  };
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      interpreter.Put(static_cast<std::uint8_t>(buffer[i]));
    }
    take();
  }
  interpreter.Finish();
  take();
  return labels;
}

}  // namespace vep::escp
