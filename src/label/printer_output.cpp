#include "label/printer_output.h"

#include <algorithm>

namespace vep::label {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsControlByte(char c) {
  auto byte = static_cast<std::uint8_t>(c);
  return byte < 32 || byte == 127;
}

void SendWithLineEnd(Run& run, std::string_view text) {
  std::string bytes(text);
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

void SendText(Run& run, std::string_view text) { SendWithLineEnd(run, WithoutControlBytes(text)); }

void SendLogoLine(Run& run, std::string_view line) { SendWithLineEnd(run, line); }

std::string WithoutControlBytes(std::string_view text) {
  std::string clean(text);
  std::replace_if(clean.begin(), clean.end(), IsControlByte, ' ');
  return clean;
}

}  // namespace vep::label
