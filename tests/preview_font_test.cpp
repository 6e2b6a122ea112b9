#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "preview/console_font.h"
#include "preview/preview_error.h"
#include "preview/psf_font.h"
#include "support/temp_dir.h"

namespace vep::preview {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Le32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Append(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

// A PSF2 font of two glyphs 12 x 3: glyph 0 has its top-left and its tenth
// pixel of the middle row set; glyph 1 is blank.
Bytes Psf2Font(bool with_table = true) {
  Bytes f;
  Le32(f, 0x864AB572);
  Le32(f, 0);
  Le32(f, 32);
  Le32(f, with_table ? 1 : 0);
  Le32(f, 2);
  Le32(f, 6);  // 3 rows of 2 bytes
  Le32(f, 3);
  Le32(f, 12);
  Bytes glyph0 = {0x80, 0x00, 0x00, 0x40, 0x00, 0x00};
  Bytes glyph1(6, 0);
  f.insert(f.end(), glyph0.begin(), glyph0.end());
  f.insert(f.end(), glyph1.begin(), glyph1.end());
  if (with_table) {
    Append(f, "A\xC3\x84");  // A and A-umlaut
    Append(f,
           "\xFE"
           "x\xCC\x81");  // then a sequence: x with an acute, not x alone
    f.push_back(0xFF);
    Append(f, "\xE2\x94\x80");  // U+2500
    f.push_back(0xFF);
  }
  return f;
}

// A PSF1 font of 256 glyphs 8 x 2, glyph n drawn as the byte n in its top row.
Bytes Psf1Font() {
  Bytes f = {0x36, 0x04, 0x02, 2};
  for (int n = 0; n < 256; ++n) {
    f.push_back(static_cast<std::uint8_t>(n));
    f.push_back(0);
  }
  for (int n = 0; n < 256; ++n) {
    unsigned code = n == 0x41 ? 'A' : 0x2400 + n;
    f.push_back(static_cast<std::uint8_t>(code));
    f.push_back(static_cast<std::uint8_t>(code >> 8));
    if (n == 0x42) {  // a sequence after 0xFFFE names no single character
      for (unsigned v : {0xFFFEu, unsigned('B'), 0x0301u}) {
        f.push_back(static_cast<std::uint8_t>(v));
        f.push_back(static_cast<std::uint8_t>(v >> 8));
      }
    }
    f.push_back(0xFF);
    f.push_back(0xFF);
  }
  return f;
}

class FontFile : public ::testing::Test {
 protected:
  // A file in this test's own folder, removed with it.
  std::string PathOf(const std::string& name) const { return dir_ / name; }
  std::string Write(const Bytes& bytes, const std::string& name = "font.psf") {
    std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string WriteGz(const Bytes& bytes, const std::string& name) {
    std::string path = PathOf(name);
    gzFile gz = gzopen(path.c_str(), "wb");
    gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(gz);
    return path;
  }
  test::TempDir dir_;
};

TEST_F(FontFile, Psf2GlyphsAndUnicodeTable) {
  PsfFont font = LoadPsfFont(Write(Psf2Font()));
  EXPECT_EQ(font.width(), 12);
  EXPECT_EQ(font.height(), 3);
  EXPECT_EQ(font.GlyphOf('A'), 0);
  EXPECT_EQ(font.GlyphOf(0xC4), 0);
  EXPECT_EQ(font.GlyphOf(0x2500), 1);
  EXPECT_EQ(font.GlyphOf('x'), -1);
  EXPECT_EQ(font.GlyphOf('B'), -1);
  EXPECT_TRUE(font.Pixel(0, 0, 0));
  EXPECT_FALSE(font.Pixel(0, 1, 0));
  EXPECT_TRUE(font.Pixel(0, 9, 1));
  EXPECT_FALSE(font.Pixel(0, 8, 1));
  EXPECT_FALSE(font.Pixel(1, 0, 0));
}

TEST_F(FontFile, Psf1PlainAndCompressed) {
  for (const std::string& path :
       {Write(Psf1Font(), "font1.psf"), WriteGz(Psf1Font(), "font1.psf.gz")}) {
    PsfFont font = LoadPsfFont(path);
    EXPECT_EQ(font.width(), 8);
    EXPECT_EQ(font.height(), 2);
    EXPECT_EQ(font.GlyphOf('A'), 0x41);
    EXPECT_EQ(font.GlyphOf(0x2400 + 0x42), 0x42);
    EXPECT_EQ(font.GlyphOf('B'), -1) << "B only begins a sequence";
    // Glyph 0x41 = 0100 0001 in its top row.
    EXPECT_TRUE(font.Pixel(0x41, 1, 0));
    EXPECT_TRUE(font.Pixel(0x41, 7, 0));
    EXPECT_FALSE(font.Pixel(0x41, 0, 0));
    EXPECT_FALSE(font.Pixel(0x41, 1, 1));
  }
}

TEST_F(FontFile, BadFontsAreClearErrors) {
  Bytes cut = Psf2Font();
  cut.resize(40);
  Bytes wide = Psf2Font();
  wide[28] = 200;  // 200 pixels wide
  Bytes gz_garbage = {0x1F, 0x8B, 0x08, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {Write({'h', 'e', 'l', 'l', 'o'}, "text.psf"), "no PSF header"},
      {Write(Psf2Font(false), "notable.psf"), "no Unicode table"},
      {Write(cut, "cut.psf"), "cut short"},
      {Write(wide, "wide.psf"), "glyph size"},
      {Write(gz_garbage, "garbage.psf.gz"), "damaged"},
      {PathOf("missing.psf"), "No such file"},
  };
  for (const Case& c : cases) {
    try {
      LoadPsfFont(c.path);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const PreviewError& e) {
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The build installs the console font; without it the preview cannot work.
TEST(ConsoleFont, IsFoundAndDrawsEveryPrintableCharacter) {
  PsfFont font = LoadConsoleFont();
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    EXPECT_GE(font.GlyphOf(pc::Cp437ToUnicode(static_cast<std::uint8_t>(byte))), 0)
        << FindConsoleFont() << " has no glyph for byte " << byte;
  }
}

}  // namespace
}  // namespace vep::preview
