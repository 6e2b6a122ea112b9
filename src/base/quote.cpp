/*
 * Turns a text into a shell word that shows control bytes as escapes. QuoteName lets a text
 * through unchanged when NeedsQuotes finds nothing to quote, while Quote goes straight to
 * ShellQuote. The test and the quoting both step through the text by PrintableLength, so they
 * agree on which bytes need an escape.
 */
#include "base/quote.h"

#include <cstdint>

namespace pc {

namespace {

// The length of the printable UTF-8 character at text[i], or 0 when the byte
// there must be escaped: an ASCII control, a C1 control or a broken sequence.
std::size_t PrintableLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x20 || lead == 0x7F) return 0;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // C0 and C1 could only begin overlong forms of ASCII, and F5 upwards would lie beyond U+10FFFF,
  // so neither is taken as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3Fu);
  }
  // The smallest code that needs each length, indexed by that length. E0 80 AF decodes to 0x2F,
  // below 0x800, and is refused as overlong.
  const std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code < 0xA0) return 0;  // C1 controls, such as the one-byte CSI
  return length;
}

bool IsPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("%+,-./:=@_").find(c) != std::string_view::npos;
}

bool NeedsQuotes(std::string_view text) {
  if (text.empty()) return true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // As in the shell, '#' and '~' mean something only at the start of a word.
    const bool plain_inside = i > 0 && (c == '#' || c == '~');
    // Bytes from 0x80 up are left to the loop below, which judges them as whole characters.
    if (static_cast<std::uint8_t>(c) < 0x80 && !IsPlain(c) && !plain_inside) return true;
  }
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = PrintableLength(text, i);
    if (length == 0) return true;
    i += length;
  }
  return false;
}

std::string Escape(std::uint8_t byte) {
  switch (byte) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\v':
      return "\\v";
    default: {
      // The top two, middle three and low three bits each give a digit: 0x1B is 00 011 011 and
      // becomes \033.
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                            static_cast<char>('0' + (byte >> 3 & 7)),
                            static_cast<char>('0' + (byte & 7))};
      return std::string(octal, 4);
    }
  }
}

// '...' around printable runs, \' for a quote, $'...' around escaped bytes.
std::string ShellQuote(std::string_view text) {
  std::string out;
  enum { kOutside, kQuoted, kEscaped } state = kOutside;
  // Closes the quotes that stand and opens the next kind only when the state changes, so that a
  // run of like characters shares one pair.
  const auto enter = [&](decltype(state) next) {
    if (state == next) return;
    if (state != kOutside) out += '\'';
    if (next == kQuoted) out += '\'';
    if (next == kEscaped) out += "$'";
    state = next;
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = PrintableLength(text, i);
    if (length == 0) {
      enter(kEscaped);
      out += Escape(static_cast<std::uint8_t>(text[i]));
      ++i;
    } else if (text[i] == '\'') {
      // A quote cannot stand within '...', so it is written between two quoted runs: it's becomes
      // 'it'\''s'.
      enter(kOutside);
      out += "\\'";
      ++i;
    } else {
      enter(kQuoted);
      out.append(text.substr(i, length));
      i += length;
    }
  }
  // The loop did not run for an empty text; the quotes opened here are closed by the next line,
  // which gives ''.
  if (text.empty()) enter(kQuoted);
  enter(kOutside);
  return out;
}

}  // namespace

std::string QuoteName(std::string_view text) {
  return NeedsQuotes(text) ? ShellQuote(text) : std::string(text);
}

std::string Quote(std::string_view text) { return ShellQuote(text); }

}  // namespace pc
