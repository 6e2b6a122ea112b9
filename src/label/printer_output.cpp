#include "label/printer_output.h"

#include <algorithm>
#include <array>

#include "base/cp437.h"

namespace vep::label {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsControlByte(char c) {
  auto byte = static_cast<std::uint8_t>(c);
  return byte < 32 || byte == 127;
}

bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

// The plain rule of a printer without the PC graphics, which may read bytes
// 128 to 159 as control codes.
bool PlainPrinter(const Run& run) { return run.settings.RuleChar == '-'; }

// Every text line is cut to the width of a label line, each byte as shown
// gives it, and goes with its line end in one write, made without the heap.
template <typename Shown>
void SendLine(Run& run, std::string_view text, Shown shown) {
  std::array<char, kLineWidth + kLineEnd.size()> bytes;
  const std::size_t width = std::min(text.size(), kLineWidth);
  std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(width), bytes.begin(),
                 shown);
  std::copy(kLineEnd.begin(), kLineEnd.end(), bytes.begin() + static_cast<std::ptrdiff_t>(width));
  Send(run, std::string_view(bytes.data(), width + kLineEnd.size()));
}

}  // namespace

void Send(Run& run, std::string_view bytes) { run.pc.printer().Write(bytes); }

void SendCode(Run& run, PrinterCodeIndex code) {
  Send(run, run.tables.PrinterCode[static_cast<std::size_t>(code)]);
}

void SendCode(Run& run, PrinterCodeIndex code, std::uint8_t number) {
  std::string bytes = run.tables.PrinterCode[static_cast<std::size_t>(code)];
  bytes += static_cast<char>(number);
  Send(run, bytes);
}

void SendLineEnd(Run& run) { Send(run, kLineEnd); }

void SendText(Run& run, std::string_view text) {
  const bool plain = PlainPrinter(run);
  SendLine(run, text, [plain](char c) {
    const char clean = IsControlByte(c) ? ' ' : c;
    return plain ? static_cast<char>(pc::WithoutAccent(static_cast<std::uint8_t>(clean))) : clean;
  });
}

void SendLogoLine(Run& run, std::string_view line) {
  SendLine(run, line, [](char c) { return IsLineEndByte(c) ? ' ' : c; });
}

}  // namespace vep::label
