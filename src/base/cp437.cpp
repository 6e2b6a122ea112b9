#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pc {

namespace {

// The glyph of every byte as the PC's video memory shows it, control bytes
// included (byte 0 shows as a blank).
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 of each glyph, worked out once: every glyph lies below U+10000,
// so three bytes hold it.
struct Utf8Glyph {
  std::array<char, 3> bytes;
  std::uint8_t length;
};

constexpr std::array<Utf8Glyph, 256> MakeUtf8Glyphs() {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const char32_t code = kGlyphs[b];
    if (code < 0x80) {
      table[b] = {{static_cast<char>(code), 0, 0}, 1};
    } else if (code < 0x800) {
      table[b] = {
          {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F)), 0}, 2};
    } else {
      table[b] = {
          {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
           static_cast<char>(0x80 | (code & 0x3F))},
          3};
    }
  }
  return table;
}

constexpr std::array<Utf8Glyph, 256> kUtf8Glyphs = MakeUtf8Glyphs();

struct Reverse {
  char32_t code;
  std::uint8_t byte;
};

std::array<Reverse, 256> MakeReverse() {
  std::array<Reverse, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[static_cast<std::size_t>(b)] = {kGlyphs[static_cast<std::size_t>(b)],
                                          static_cast<std::uint8_t>(b)};
  std::sort(table.begin(), table.end(), [](const Reverse& a, const Reverse& b) {
    return a.code < b.code || (a.code == b.code && a.byte < b.byte);
  });
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

void AppendCp437AsUtf8(std::string& out, std::string_view cp437) {
  // Room for three bytes a character, each glyph written whole, then the
  // text cut to what was written. Printable ASCII is its own glyph.
  const std::size_t start = out.size();
  out.resize(start + 3 * cp437.size());
  char* at = out.data() + start;
  for (const char c : cp437) {
    if (c >= 0x20 && c < 0x7F) {
      *at++ = c;
      continue;
    }
    const Utf8Glyph& glyph = kUtf8Glyphs[static_cast<std::uint8_t>(c)];
    std::copy_n(glyph.bytes.begin(), 3, at);
    at += glyph.length;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::uint8_t WithoutAccent(std::uint8_t byte) {
  // Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
  static constexpr std::string_view kLetters = "CueaaaaceeeiiiAAE??ooouuyOU????f";
  static_assert(kLetters.size() == 32);
  if (byte < 0x80 || byte > 0x9F) return byte;
  return static_cast<std::uint8_t>(kLetters[byte - 0x80]);
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t code) {
  // Plain ASCII stands for itself, so text typed or read maps to its bytes.
  if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
  if (code < 0x20 || code == 0x7F) return static_cast<std::uint8_t>(code);
  static const std::array<Reverse, 256> reverse = MakeReverse();
  auto it = std::lower_bound(reverse.begin(), reverse.end(), code,
                             [](const Reverse& r, char32_t c) { return r.code < c; });
  if (it == reverse.end() || it->code != code) return std::nullopt;
  return it->byte;
}

std::string Utf8Encode(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::optional<Utf8Char> Utf8Decode(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t b0 = byte(0);
  std::size_t length;
  char32_t code;
  if (b0 < 0x80) return Utf8Char{b0, 1};
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    code = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    code = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    code = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Char{code, length};
}

}  // namespace pc
