/*
 * Checks the conversions between code page 437 bytes, Unicode and UTF-8. Ranges of bytes are
 * converted there and back, single glyphs are compared with known characters, and the bulk
 * conversion is compared with the byte-by-byte one.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

namespace vep {
namespace {

TEST(Cp437, EveryByteHasAGlyphThatMapsBack) {
  for (int b = 1; b < 256; ++b) {
    char32_t code = pc::Cp437ToUnicode(static_cast<std::uint8_t>(b));
    // Control codes and 127 are converted too, but are not required to map back.
    if (b >= 32 && b != 127) {
      EXPECT_GE(code, 0x20u) << b;
      auto back = pc::UnicodeToCp437(code);
      ASSERT_TRUE(back.has_value()) << b;
      EXPECT_EQ(*back, b);
    }
  }
}

TEST(Cp437, KnownGlyphs) {
  EXPECT_EQ(pc::Cp437ToUnicode(196), U'─');
  EXPECT_EQ(pc::Cp437ToUnicode(179), U'│');
  EXPECT_EQ(pc::Cp437ToUnicode(219), U'█');
  EXPECT_EQ(pc::Cp437ToUnicode(201), U'╔');
  EXPECT_EQ(pc::Cp437ToUnicode(1), U'☺');
  EXPECT_EQ(pc::Cp437ToUnicode(130), U'é');
  EXPECT_EQ(pc::UnicodeToCp437(U'ü'), 129);
  EXPECT_FALSE(pc::UnicodeToCp437(U'€').has_value());
}

TEST(Cp437, AccentedLettersWithoutTheirAccents) {
  std::string plain;
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    plain += static_cast<char>(pc::WithoutAccent(static_cast<std::uint8_t>(byte)));
  }
  // Position gives the byte: the first C is 0x80, and the four ? before the f are 0x9B to 0x9E,
  // which have no plain letter.
  EXPECT_EQ(plain, "CueaaaaceeeiiiAAE??ooouuyOU????f");
  for (int byte : {0x00, 0x1B, 0x41, 0x7F, 0xA0, 0xDB, 0xFF}) {
    EXPECT_EQ(pc::WithoutAccent(static_cast<std::uint8_t>(byte)), byte);
  }
}

// The table the reports convert through gives each byte's glyph, encoded as
// Utf8Encode encodes it, after what the text held already.
TEST(Cp437, AppendedAsUtf8EveryByteIsItsGlyph) {
  std::string every;
  std::string expected = "kept ";
  // Starting at 0 puts a NUL into the text, which must not end the conversion.
  for (int b = 0; b < 256; ++b) {
    every += static_cast<char>(b);
    expected += pc::Utf8Encode(pc::Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  }
  std::string text = "kept ";
  pc::AppendCp437AsUtf8(text, every);
  EXPECT_EQ(text, expected);
  pc::AppendCp437AsUtf8(text, "");
  EXPECT_EQ(text, expected);
}

TEST(Utf8, DecodeRejectsMalformedSequences) {
  EXPECT_EQ(pc::Utf8Decode("\xC3\xA9")->code, U'é');
  EXPECT_EQ(pc::Utf8Decode("\xE2\x94\x80x")->length, 3u);
  // In order: cut short, overlong, a surrogate, above U+10FFFF, a lone continuation byte, and a
  // bad second byte.
  for (const char* bad :
       {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\x80", "\xE2\x28\xA1"}) {
    EXPECT_FALSE(pc::Utf8Decode(bad).has_value()) << bad;
  }
  EXPECT_EQ(pc::Utf8Encode(U'─'), "\xE2\x94\x80");
}

}  // namespace
}  // namespace vep
