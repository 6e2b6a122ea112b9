#include "app/catalogue_text.h"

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

// Calls put with each character of text, and with U+FFFD for a byte that is
// no UTF-8, as the character and its bytes.
template <typename Put>
void EachCharacter(std::string_view text, Put put) {
  while (!text.empty()) {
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
  std::string field = LooksLikeAFormula(text) ? "\"'" : "\"";
  EachCharacter(text, [&](char32_t code, std::string_view bytes) {
    if (IsControl(code)) {
      field += kReplacement;
    } else {
      field += bytes;
      if (code == '"') field += '"';
    }
  });
  return field + '"';
}

std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  EachCharacter(text, [&](char32_t code, std::string_view bytes) {
    if (code == '"' || code == '\\') {
      quoted += '\\';
      quoted += bytes;
    } else if (IsControl(code)) {
      quoted += Escaped(code);
    } else {
      quoted += bytes;
    }
  });
  return quoted + '"';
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
