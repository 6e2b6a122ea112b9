#include "app/catalogue_text.h"

#include <algorithm>
#include <cstdio>

#include "base/cp437.h"

namespace vep::app {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// C0, DEL and C1: the codes that work a terminal or break a line.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

std::string Escaped(char32_t code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
  return escape;
}

// Appends to out each run of the bytes plain says go as they are, and calls
// put with each other character of text, and with U+FFFD for a byte that is
// no UTF-8, as the character and its bytes.
template <typename Plain, typename Put>
void EachCharacter(std::string_view text, Plain plain, Put put, std::string& out) {
  while (!text.empty()) {
    const auto run =
        static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), plain) - text.begin());
    out.append(text.substr(0, run));
    text.remove_prefix(run);
    if (text.empty()) return;
    const std::optional<pc::Utf8Char> c = pc::Utf8Decode(text);
    const std::size_t length = c ? c->length : 1;
    put(c ? c->code : U'\uFFFD', c ? text.substr(0, length) : kReplacement);
    text.remove_prefix(length);
  }
}

bool LooksLikeAFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::string field;
  AppendCsvField(field, text);
  return field;
}

void AppendCsvField(std::string& out, std::string_view text) {
  out += LooksLikeAFormula(text) ? "\"'" : "\"";
  // Printable ASCII but the quote goes as it is, a run at a time.
  EachCharacter(
      text, [](char c) { return c >= 0x20 && c < 0x7F && c != '"'; },
      [&](char32_t code, std::string_view bytes) {
        if (IsControl(code)) {
          out += kReplacement;
        } else {
          out += bytes;
          if (code == '"') out += '"';
        }
      },
      out);
  out += '"';
}

std::string JsonString(std::string_view text) {
  std::string quoted;
  AppendJsonString(quoted, text);
  return quoted;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  EachCharacter(
      text, [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; },
      [&](char32_t code, std::string_view bytes) {
        if (code == '"' || code == '\\') {
          out += '\\';
          out += bytes;
        } else if (IsControl(code)) {
          out += Escaped(code);
        } else {
          out += bytes;
        }
      },
      out);
  out += '"';
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::optional<pc::Utf8Char> c = pc::Utf8Decode(text);
    if (!c) return false;
    text.remove_prefix(c->length);
  }
  return true;
}

std::string JsonBytes(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      quoted += Escaped(byte);
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

}  // namespace vep::app
