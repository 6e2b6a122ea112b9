#include "text/text_field.h"

#include <algorithm>

#include "base/cp437.h"

namespace vep::text {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kQuote = '"';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first bytes of a character that the end of the data cut off, as a
// read limit does: a lead byte and fewer continuation bytes than it needs.
bool IsCutCharacter(std::string_view rest) {
  if (rest.empty() || rest.size() > 3) return false;
  const auto lead = static_cast<std::uint8_t>(rest[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || rest.size() >= length) return false;
  return std::all_of(rest.begin() + 1, rest.end(),
                     [](char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; });
}

// The text of a file written by a Unicode editor, in code page 437; nothing
// when the bytes are code page 437 already. Without a byte order mark the
// file counts as UTF-8 only when it decodes as a whole, uses a character
// beyond ASCII and every character has its place in the code page: block
// graphics such as DB B0 also happen to form a valid UTF-8 pair, but one
// that decodes to a character the code page lacks.
std::optional<std::string> UnicodeToPcText(std::string_view bytes) {
  const bool marked = bytes.starts_with(kByteOrderMark);
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  std::string text;
  bool multi_byte = false;
  while (!bytes.empty()) {
    std::optional<pc::Utf8Char> c = pc::Utf8Decode(bytes);
    if (!c && IsCutCharacter(bytes)) break;
    if (!c && !marked) return std::nullopt;
    const std::size_t length = c ? c->length : 1;
    std::optional<std::uint8_t> byte = c ? pc::UnicodeToCp437(c->code) : std::nullopt;
    if (!byte && !marked) return std::nullopt;
    multi_byte = multi_byte || length > 1;
    text += static_cast<char>(byte.value_or('?'));
    bytes.remove_prefix(length);
  }
  if (!marked && !multi_byte) return std::nullopt;
  return text;
}

bool IsLineEnd(std::uint8_t byte) { return byte == kCr || byte == kLf; }

// Takes a line end: CR, LF, CR LF or LF CR, and any LFs after it; in a file
// of bare LFs just the one.
void TakeLineEnd(TextFile& file) {
  std::uint8_t first = file.Take();
  if (file.BareLineFeeds()) return;
  std::uint8_t partner = (first == kCr) ? kLf : kCr;
  if (!file.AtEnd() && file.Peek() == partner) file.Take();
  while (!file.AtEnd() && file.Peek() == kLf) file.Take();
}

bool Full(const std::string& field) { return field.size() == kMaxFieldLength; }

std::string ReadQuoted(TextFile& file) {
  file.Take();  // the opening quote
  std::string field;
  while (!file.AtEnd() && file.Peek() != kQuote && !IsLineEnd(file.Peek())) {
    if (Full(field)) return field;
    field += static_cast<char>(file.Take());
  }
  if (file.AtEnd()) return field;
  // A quote left open ends with its line, so one stray quote cannot swallow
  // the lines after it.
  if (IsLineEnd(file.Peek())) {
    TakeLineEnd(file);
    return field;
  }
  file.Take();  // the closing quote
  while (!file.AtEnd() && (file.Peek() == ' ' || file.Peek() == '\t')) file.Take();
  if (file.AtEnd()) return field;
  if (file.Peek() == ',') {
    file.Take();
  } else if (IsLineEnd(file.Peek())) {
    TakeLineEnd(file);
  }
  return field;
}

std::string ReadPlain(TextFile& file) {
  std::string field;
  while (!file.AtEnd() && file.Peek() != ',' && !IsLineEnd(file.Peek())) {
    if (Full(field)) return field;
    field += static_cast<char>(file.Take());
  }
  if (file.AtEnd()) return field;
  if (file.Peek() == ',') {
    file.Take();
  } else {
    TakeLineEnd(file);
  }
  return field;
}

}  // namespace

TextFile::TextFile(std::string_view file_bytes) {
  file_bytes = file_bytes.substr(0, file_bytes.find(kCtrlZ));
  text_ = UnicodeToPcText(file_bytes).value_or(std::string(file_bytes));
  bare_line_feeds_ = text_.find('\r') == std::string::npos;
}

std::optional<std::string> ReadTextField(TextFile& file) {
  while (!file.AtEnd() && file.Peek() == ' ') file.Take();
  if (file.AtEnd()) return std::nullopt;
  if (file.Peek() == kQuote) return ReadQuoted(file);
  return ReadPlain(file);
}

}  // namespace vep::text
