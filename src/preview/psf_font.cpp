/*
 * Turns a console font file into glyph bitmaps and a map from characters to glyph numbers.
 * LoadPsfFont reads the whole file, has ReadLayout reduce either header format to one Layout, and
 * checks the sizes against the data before the table is parsed or the bitmaps are copied. From
 * there the formats differ only in how the table behind the bitmaps is written. A drawing caller
 * first asks GlyphOf for a number and then Pixel for each dot of it.
 */
#include "preview/psf_font.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "base/cp437.h"
#include "base/little_endian.h"
#include "preview/preview_error.h"
#include "preview/zlib_library.h"

namespace vep::preview {

namespace {

constexpr std::size_t kMaxFontBytes = 4 << 20;  // the largest console fonts are some 100 KB
constexpr int kMaxGlyphSide = 64;
constexpr std::uint32_t kMaxGlyphs = 65536;

using Bytes = std::vector<std::uint8_t>;

const ZlibLibrary& LoadZlib() {
  const pc::OpenResult<const ZlibLibrary&> zlib = LoadZlibLibrary();
  if (!zlib) throw PreviewError("reading console fonts needs " + zlib.Reason());
  return *zlib;
}

// Reads a file whole, uncompressing it when it is gzip data.
Bytes ReadFontFile(const std::string& path) {
  const ZlibLibrary& zlib = LoadZlib();
  const auto close = [&zlib](gzFile file) { zlib.gzclose(file); };
  std::unique_ptr<gzFile_s, decltype(close)> file(zlib.gzopen(path.c_str(), "rb"), close);
  if (!file) throw PreviewError(path + ": " + std::strerror(errno));
  // The buffer is one byte longer than the limit: a font of exactly kMaxFontBytes passes, and a
  // longer one shows itself by filling the extra byte. The size tested is that of the uncompressed
  // data.
  Bytes data(kMaxFontBytes + 1);
  int got = zlib.gzread(file.get(), data.data(), static_cast<unsigned>(data.size()));
  if (got < 0) throw PreviewError(path + ": cannot read the font (damaged compressed data)");
  if (static_cast<std::size_t>(got) > kMaxFontBytes)
    throw PreviewError(path + ": too large for a console font");
  data.resize(static_cast<std::size_t>(got));
  return data;
}

// What the loader needs from either header. The Unicode table has no offset of its own because it
// starts where the bitmaps end.
struct Layout {
  int width;
  int height;
  std::size_t glyphs;
  std::size_t bitmap_offset;
  bool has_table;
  bool psf1;
};

void Check(bool ok, const std::string& path, const char* what) {
  if (!ok) throw PreviewError(path + ": not a usable console font (" + what + ")");
}

// PSF1: 8 pixels wide, 256 or 512 glyphs, a table of 16-bit code points.
std::unordered_map<char32_t, int> Psf1Table(const Bytes& data, std::size_t at, std::size_t glyphs) {
  // Only single characters go into the map, so everything from 0xFFFE to the end of a glyph's list
  // is passed over. When two glyphs claim a character, emplace keeps the first. A table that is
  // cut short gives the entries read up to there.
  std::unordered_map<char32_t, int> table;
  for (std::size_t glyph = 0; glyph < glyphs && at + 1 < data.size(); ++glyph) {
    bool in_sequence = false;
    for (; at + 1 < data.size(); at += 2) {
      unsigned value = pc::Le16(data.data() + at);
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) in_sequence = true;
      if (!in_sequence) table.emplace(static_cast<char32_t>(value), static_cast<int>(glyph));
    }
    // Steps over the 0xFFFF that ended this glyph's list.
    at += 2;
  }
  return table;
}

// PSF2: each glyph's characters in UTF-8, ended by 0xFF; 0xFE starts sequences.
std::unordered_map<char32_t, int> Psf2Table(const Bytes& data, std::size_t at, std::size_t glyphs) {
  std::unordered_map<char32_t, int> table;
  for (std::size_t glyph = 0; glyph < glyphs && at < data.size(); ++glyph) {
    bool in_sequence = false;
    // The bytes 0xFF and 0xFE never occur in UTF-8, so they can be tested before decoding.
    while (at < data.size() && data[at] != 0xFF) {
      if (data[at] == 0xFE) {
        in_sequence = true;
        ++at;
        continue;
      }
      std::string_view rest(reinterpret_cast<const char*>(data.data() + at), data.size() - at);
      std::optional<pc::Utf8Char> c = pc::Utf8Decode(rest);
      // Skipping one byte after a failed decode lets the reader find the next good character, and
      // it keeps the loop from standing still.
      if (!c) {
        ++at;
        continue;
      }
      if (!in_sequence) table.emplace(c->code, static_cast<int>(glyph));
      at += c->length;
    }
    ++at;
  }
  return table;
}

Layout ReadLayout(const Bytes& data, const std::string& path) {
  // In the short header, byte 2 holds the mode and byte 3 the height: mode 0x03 means 512 glyphs
  // with a table.
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    Layout layout{8, data[3], data[2] & 0x01 ? 512u : 256u, 4, (data[2] & 0x06) != 0, true};
    Check(layout.height > 0, path, "no glyph height");
    return layout;
  }
  Check(data.size() >= 32 && pc::Le32(data.data()) == 0x864AB572, path, "no PSF header");
  std::uint32_t header = pc::Le32(data.data() + 8);
  std::uint32_t glyphs = pc::Le32(data.data() + 16);
  std::uint32_t glyph_bytes = pc::Le32(data.data() + 20);
  std::uint32_t height = pc::Le32(data.data() + 24);
  std::uint32_t width = pc::Le32(data.data() + 28);
  Check(width >= 1 && width <= kMaxGlyphSide && height >= 1 && height <= kMaxGlyphSide, path,
        "glyph size");
  // Each row is padded to whole bytes, so a glyph 12 wide and 24 high must take 24 * 2 = 48 bytes.
  Check(glyph_bytes == height * ((width + 7) / 8), path, "glyph size");
  // With at most 65536 glyphs of at most 512 bytes, the table offset computed in LoadPsfFont stays
  // far from overflow.
  Check(header >= 32 && header <= data.size() && glyphs <= kMaxGlyphs, path, "header");
  return Layout{static_cast<int>(width),
                static_cast<int>(height),
                glyphs,
                header,
                (pc::Le32(data.data() + 12) & 1) != 0,
                false};
}

}  // namespace

PsfFont::PsfFont(int width, int height, std::vector<std::uint8_t> bitmaps,
                 std::unordered_map<char32_t, int> glyph_of)
    : width_(width),
      height_(height),
      row_bytes_((width + 7) / 8),
      bitmaps_(std::move(bitmaps)),
      glyph_of_(std::move(glyph_of)) {}

int PsfFont::GlyphOf(char32_t code) const {
  auto it = glyph_of_.find(code);
  return it == glyph_of_.end() ? -1 : it->second;
}

// The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of the row's second byte.
// Nothing is checked here, so x and y must lie in the glyph and the glyph must not be the -1 of
// GlyphOf.
bool PsfFont::Pixel(int glyph, int x, int y) const {
  std::size_t at = (static_cast<std::size_t>(glyph) * height_ + y) * row_bytes_ + x / 8;
  return (bitmaps_[at] >> (7 - x % 8)) & 1;
}

PsfFont LoadPsfFont(const std::string& path) {
  Bytes data = ReadFontFile(path);
  Layout layout = ReadLayout(data, path);
  const std::size_t glyph_bytes =
      static_cast<std::size_t>(layout.height) * ((layout.width + 7) / 8);
  const std::size_t table_offset = layout.bitmap_offset + layout.glyphs * glyph_bytes;
  // This has to come before the table is read and the bitmaps are copied, as both take
  // table_offset to lie within the data.
  Check(table_offset <= data.size(), path, "cut short");
  Check(layout.has_table, path, "no Unicode table");
  std::unordered_map<char32_t, int> table = layout.psf1
                                                ? Psf1Table(data, table_offset, layout.glyphs)
                                                : Psf2Table(data, table_offset, layout.glyphs);
  Check(!table.empty(), path, "empty Unicode table");
  Bytes bitmaps(data.begin() + static_cast<std::ptrdiff_t>(layout.bitmap_offset),
                data.begin() + static_cast<std::ptrdiff_t>(table_offset));
  return PsfFont(layout.width, layout.height, std::move(bitmaps), std::move(table));
}

}  // namespace vep::preview
