/*
 * Splits a printer byte stream into named codes, text runs and line ends, and measures how far the
 * paper moves in it. Describe and Depth walk the stream the same way: CodeAt names the entry at a
 * position, then the walk skips that entry's bytes and, where TakesANumber says so, the byte after
 * it. Rendered only lays out the pieces that Describe returns.
 */
#include "support/printer_stream.h"

#include <cstdint>

#include "base/cp437.h"
#include "run/printer_tables.h"
#include "run/settings.h"

namespace vep::test {

namespace {

std::string_view CodeBytes(int code) { return kPrinterCode[static_cast<std::size_t>(code)]; }

}  // namespace

int CodeAt(std::string_view stream, std::size_t at) {
  int best = 0;
  for (int i = 1; i <= kPrinterCodes; ++i) {
    if (stream.substr(at).starts_with(CodeBytes(i)) &&
        (best == 0 || CodeBytes(i).size() >= CodeBytes(best).size())) {
      best = i;
    }
  }
  return best;
}

bool TakesANumber(int code) { return code == SelectColour || code == PageLengthLines; }

std::vector<std::string> Describe(std::string_view stream) {
  std::vector<std::string> pieces;
  std::string text;
  auto end_text = [&] {
    if (!text.empty()) pieces.push_back('"' + text + '"');
    text.clear();
  };
  for (std::size_t i = 0; i < stream.size();) {
    // Tested ahead of the table, so a line end is a piece of its own whatever the codes begin
    // with.
    if (stream.substr(i).starts_with("\r\n")) {
      end_text();
      pieces.push_back("CRLF");
      i += 2;
      continue;
    }
    const int code = CodeAt(stream, i);
    const auto byte = static_cast<std::uint8_t>(stream[i]);
    if (code == 0 && (byte < 32 || byte == 127)) {
      end_text();
      pieces.push_back("byte " + std::to_string(byte));
      ++i;
      continue;
    }
    if (code == 0) {
      text += stream[i++];
      continue;
    }
    end_text();
    std::string piece(kPrinterCodeName[static_cast<std::size_t>(code)]);
    i += CodeBytes(code).size();
    // A stream cut off right after such a code gives the bare name, without a number.
    if (TakesANumber(code) && i < stream.size()) {
      piece += " " + std::to_string(static_cast<std::uint8_t>(stream[i++]));
    }
    pieces.push_back(piece);
  }
  end_text();
  return pieces;
}

std::string Rendered(const std::vector<std::string>& pieces) {
  std::string text;
  bool line_start = true;
  for (const std::string& piece : pieces) {
    if (!line_start) text += ' ';
    for (const char c : piece)
      text += pc::Utf8Encode(pc::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    line_start = piece == "CRLF";
    if (line_start) text += '\n';
  }
  return text;
}

int Depth(std::string_view stream) {
  int spacing = 0;
  int depth = 0;
  for (std::size_t i = 0; i < stream.size();) {
    const int code = CodeAt(stream, i);
    if (code == FormFeed) return depth;
    if (code != 0) {
      const std::string_view bytes = CodeBytes(code);
      // The spacing is the last byte of the entry itself, not a number after it. With spacing 18
      // in force, three LFs add 54.
      if (bytes.size() == 3 && bytes[1] == '3') spacing = static_cast<std::uint8_t>(bytes[2]);
      i += bytes.size() + (TakesANumber(code) ? 1 : 0);
      continue;
    }
    if (stream[i] == '\n') depth += spacing;
    ++i;
  }
  return -1;
}

int PageUnits(int printer, int page_length_byte) {
  // Byte 88 on FX gives 88 * 216 / 8 = 2376 units; byte 1 on LQ gives 22, the half unit dropped.
  return page_length_byte * (printer == kFx ? 216 : 180) / 8;
}

}  // namespace vep::test
