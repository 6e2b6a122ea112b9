#include "escp/stream_probe.h"

#include <unistd.h>

#include <cerrno>

#include "escp/escp_interpreter.h"

namespace vep::escp {

bool UsesLqCommands(std::istream& in) {
  EscpInterpreter interpreter(PrinterModel::kFx);
  char buffer[1 << 16];
  // The last short block fails the read but leaves a count, so its bytes are probed too.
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

// The pages that carry print in the bytes read as the printer given would;
// with lq_stops, nothing once they show an LQ command. read(buffer, size)
// gives the next bytes' count, 0 at the end.
template <typename Read>
std::optional<long> PagesWithPrint(Read read, PrinterModel model, bool lq_stops) {
  EscpInterpreter interpreter(model, EscpInterpreter::Keep::kCount);
  long labels = 0;
  auto take = [&] {
    while (std::optional<Page> page = interpreter.TakePage()) labels += page->dropped > 0;
  };
  char buffer[1 << 16];
  for (std::size_t n; (n = read(buffer, sizeof buffer)) > 0;) {
    interpreter.Put(std::span(reinterpret_cast<const std::uint8_t*>(buffer), n));
    if (lq_stops && interpreter.saw_lq_command()) return std::nullopt;
    take();
  }
  interpreter.Finish();
  take();
  return labels;
}

}  // namespace

long CountLabels(int fd) {
  off_t at = 0;
  auto read = [fd, &at](char* buffer, std::size_t size) -> std::size_t {
    ssize_t n;
    while ((n = ::pread(fd, buffer, size, at)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return 0;
    at += n;
    return static_cast<std::size_t>(n);
  };
  // Read once as an FX printer, which is also how an LQ command is found;
  // only a file that holds one is read again.
  if (std::optional<long> fx = PagesWithPrint(read, PrinterModel::kFx, true)) return *fx;
  at = 0;
  return PagesWithPrint(read, PrinterModel::kLq, false).value_or(0);
}

}  // namespace vep::escp
