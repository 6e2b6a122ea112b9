#include "label/text_field.h"

#include "pc/cp437.h"

namespace vep::label {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kQuote = '"';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the bytes read as UTF-8 text that uses characters beyond ASCII.
bool IsUnicodeText(std::string_view bytes) {
  bool multi_byte = false;
  while (!bytes.empty()) {
    std::optional<pc::Utf8Char> c = pc::Utf8Decode(bytes);
    if (!c) return false;
    multi_byte = multi_byte || c->length > 1;
    bytes.remove_prefix(c->length);
  }
  return multi_byte;
}

std::string UnicodeToPcText(std::string_view bytes) {
  // The byte order mark some editors put first marks the encoding; it is no text.
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::string text;
  while (!bytes.empty()) {
    pc::Utf8Char c = *pc::Utf8Decode(bytes);
    text += static_cast<char>(pc::UnicodeToCp437(c.code).value_or('?'));
    bytes.remove_prefix(c.length);
  }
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
  while (!file.AtEnd() && file.Peek() != kQuote) {
    if (Full(field)) return field;
    field += static_cast<char>(file.Take());
  }
  if (file.AtEnd()) return field;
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
  text_ = IsUnicodeText(file_bytes) ? UnicodeToPcText(file_bytes) : std::string(file_bytes);
  bare_line_feeds_ = text_.find('\r') == std::string::npos;
}

std::optional<std::string> ReadTextField(TextFile& file) {
  while (!file.AtEnd() && file.Peek() == ' ') file.Take();
  if (file.AtEnd()) return std::nullopt;
  if (file.Peek() == kQuote) return ReadQuoted(file);
  return ReadPlain(file);
}

}  // namespace vep::label
