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

namespace {

// The pages that carry print in the stream read as the printer given would;
// with lq_stops, nothing once the stream shows an LQ command.
std::optional<long> PagesWithPrint(std::istream& in, PrinterModel model, bool lq_stops) {
  EscpInterpreter interpreter(model, EscpInterpreter::Keep::kCount);
  long labels = 0;
  auto take = [&] {
    while (std::optional<Page> page = interpreter.TakePage()) labels += page->dropped > 0;
  };
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    interpreter.Put(std::span(reinterpret_cast<const std::uint8_t*>(buffer),
                              static_cast<std::size_t>(in.gcount())));
    if (lq_stops && interpreter.saw_lq_command()) return std::nullopt;
    take();
  }
  interpreter.Finish();
  take();
  return labels;
}

}  // namespace

std::optional<long> CountLabels(std::istream& in) {
  // Read once as an FX printer, which is also how an LQ command is found;
  // only a stream that holds one is read again.
  if (std::optional<long> fx = PagesWithPrint(in, PrinterModel::kFx, true)) return fx;
  in.clear();
  in.seekg(0);
  if (!in) return std::nullopt;
  return PagesWithPrint(in, PrinterModel::kLq, false);
}

}  // namespace vep::escp
