/*
 * Lays ink on pixels held either as RGB bytes or as palette indices. Both row functions skip
 * coverage 0, take the ink unmixed at 255 and mix with Blend in between. The indexed canvas also
 * remembers each mix by palette index, so a repeated one costs a single lookup.
 */
#include "preview/canvas.h"

#include <cstddef>

namespace vep::preview {

Rgb Blend(Rgb under, Rgb ink, int alpha) {
  auto mix = [alpha](std::uint8_t a, std::uint8_t b) {
    // Division truncates towards zero, so the 127 takes the sign of the difference. From 200 to
    // 100 at alpha 128: (-12800 - 127) / 255 is -50, giving 150.
    return static_cast<std::uint8_t>(a + ((b - a) * alpha + (b >= a ? 127 : -127)) / 255);
  };
  return {mix(under.r, ink.r), mix(under.g, ink.g), mix(under.b, ink.b)};
}

void RgbCanvas::InkRow(int x, int y, const std::uint8_t* alpha, int count, Rgb ink) {
  std::uint8_t* p = &image_.pixels[(static_cast<std::size_t>(y) * image_.width + x) * 3];
  for (int i = 0; i < count; ++i, p += 3) {
    const int a = alpha[i];
    if (a == 0) continue;
    const Rgb colour = a == 255 ? ink : Blend({p[0], p[1], p[2]}, ink, a);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
  }
}

IndexedCanvas::IndexedCanvas(IndexedImage image) : image_(std::move(image)) {
  // The palette made again through the table, in the same order, so the table knows it.
  const std::vector<Rgb> colours = std::move(image_.palette);
  // A moved-from vector has unspecified contents, so it is emptied before IndexOf appends.
  image_.palette.clear();
  for (Rgb colour : colours) table_.IndexOf(colour, image_.palette);
}

int IndexedCanvas::IndexOf(Rgb colour) {
  const int index = table_.IndexOf(colour, image_.palette);
  if (index < 0) full_ = true;
  return index;
}

void IndexedCanvas::Ink(int x, int y, Rgb ink) {
  const int index = IndexOf(ink);
  if (index >= 0)
    image_.indices[static_cast<std::size_t>(y) * image_.width + x] =
        static_cast<std::uint8_t>(index);
}

std::int16_t* IndexedCanvas::BlendsOf(Rgb ink) {
  for (Blends& b : blends_) {
    if (b.ink == ink) return b.index.data();
  }
  blends_.push_back({ink, std::vector<std::int16_t>(256 * 256, -1)});
  return blends_.back().index.data();
}

void IndexedCanvas::InkRow(int x, int y, const std::uint8_t* alpha, int count, Rgb ink) {
  std::int16_t* blends = BlendsOf(ink);
  std::uint8_t* p = &image_.indices[static_cast<std::size_t>(y) * image_.width + x];
  for (int i = 0; i < count; ++i) {
    const int a = alpha[i];
    if (a == 0) continue;
    // Index 3 under alpha 128 uses entry 3 * 256 + 128 = 896.
    std::int16_t& index = blends[p[i] << 8 | a];
    if (index < 0) {
      index =
          static_cast<std::int16_t>(IndexOf(a == 255 ? ink : Blend(image_.palette[p[i]], ink, a)));
      // The palette is full: the rest of the row stays uninked and full() reports it.
      if (index < 0) return;
    }
    p[i] = static_cast<std::uint8_t>(index);
  }
}

}  // namespace vep::preview
