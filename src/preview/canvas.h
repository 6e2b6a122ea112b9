#pragma once

#include <cstdint>
#include <vector>

#include "preview/colour_table.h"
#include "preview/image.h"

namespace vep::preview {

// Ink of coverage alpha (0-255) laid over a pixel's colour, rounded to nearest.
Rgb Blend(Rgb under, Rgb ink, int alpha);

// Where the rasteriser lays ink: an RGB picture.
class RgbCanvas {
 public:
  explicit RgbCanvas(Image image) : image_(std::move(image)) {}

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  void Ink(int x, int y, Rgb ink) { image_.Set(x, y, ink); }
  // Pixels x .. x + count - 1 of row y, each inked as much as its alpha says.
  void InkRow(int x, int y, const std::uint8_t* alpha, int count, Rgb ink);
  Image Take() { return std::move(image_); }

 private:
  Image image_;
};

// Where the rasteriser lays ink: a picture in indexed colour, which the
// colours inked join until it holds 256. Past that it stops taking ink and
// says so; the page must then be drawn in RGB.
class IndexedCanvas {
 public:
  explicit IndexedCanvas(IndexedImage image);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const std::uint8_t* pixels() const { return image_.indices.data(); }
  void Ink(int x, int y, Rgb ink);
  void InkRow(int x, int y, const std::uint8_t* alpha, int count, Rgb ink);
  bool full() const { return full_; }
  IndexedImage Take() { return std::move(image_); }

 private:
  // The index of each (colour under, alpha) blended with one ink; -1 until met.
  struct Blends {
    Rgb ink;
    std::vector<std::int16_t> index;
  };

  std::int16_t* BlendsOf(Rgb ink);
  int IndexOf(Rgb colour);

  IndexedImage image_;
  ColourTable table_;
  std::vector<Blends> blends_;
  bool full_ = false;
};

}  // namespace vep::preview
