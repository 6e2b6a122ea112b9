#include "label/printer_output.h"

#include <algorithm>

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

// Every text line is cut to the width of a label line.
void SendWithLineEnd(Run& run, std::string_view text) {
  std::string bytes(text.substr(0, kLineWidth));
  bytes += kLineEnd;
  Send(run, bytes);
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
  std::string line = WithoutControlBytes(text);
  if (PlainPrinter(run)) {
    for (char& c : line) c = static_cast<char>(pc::WithoutAccent(static_cast<std::uint8_t>(c)));
  }
  SendWithLineEnd(run, line);
}

void SendLogoLine(Run& run, std::string_view line) {
  std::string one_line(line);
  std::replace_if(one_line.begin(), one_line.end(), IsLineEndByte, ' ');
  SendWithLineEnd(run, one_line);
}

std::string WithoutControlBytes(std::string_view text) {
  std::string clean(text);
  std::replace_if(clean.begin(), clean.end(), IsControlByte, ' ');
  return clean;
}

}  // namespace vep::label
