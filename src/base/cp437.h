#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Code page 437, the PC character set, against Unicode.
char32_t Cp437ToUnicode(std::uint8_t byte);
// Appends text in code page 437 to out in UTF-8, each byte as its glyph.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
// The byte of a character, when code page 437 has it. Control codes and
// ASCII map to themselves.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code);

// Bytes 128 to 159, the accented letters, as the letter without its accent
// (Ç as C, é as e) or "?" where there is none; any other byte as it is.
std::uint8_t WithoutAccent(std::uint8_t byte);

struct Utf8Char {
  char32_t code;
  std::size_t length;  // bytes taken
};
// Decodes the character at the start of text; nothing when it is not valid
// UTF-8 (cut short, overlong, a surrogate, out of range).
std::optional<Utf8Char> Utf8Decode(std::string_view text);
std::string Utf8Encode(char32_t code);

}  // namespace pc
