#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace vep::preview {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// A picture of 8-bit RGB pixels, row after row.
struct Image {
  Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
      pixels[i] = fill.r;
      pixels[i + 1] = fill.g;
      pixels[i + 2] = fill.b;
    }
  }

  Rgb At(int x, int y) const {
    const std::uint8_t* p = &pixels[Offset(x, y)];
    return {p[0], p[1], p[2]};
  }
  void Set(int x, int y, Rgb colour) {
    std::uint8_t* p = &pixels[Offset(x, y)];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  int width;
  int height;
  std::vector<std::uint8_t> pixels;

 private:
  std::size_t Offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 3; }
};

// A picture of at most 256 colours: the colours, and each pixel's index
// among them, row after row.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices;

  Rgb At(int x, int y) const { return palette[indices[static_cast<std::size_t>(y) * width + x]]; }
};

// How far the drawing of a picture has come, told by the thread that draws to
// the threads that deflate its rows meanwhile: the rows from the top that
// nothing drawn later changes.
class DrawnRows {
 public:
  // The picture's pixels, and how many of its rows from the top are done.
  void Done(const std::uint8_t* pixels, int rows) {
    pixels_.store(pixels, std::memory_order_relaxed);
    rows_.store(rows, std::memory_order_release);
  }
  // The drawing is given up: every wait ends.
  void GiveUp() {
    given_up_.store(true, std::memory_order_relaxed);
    rows_.store(INT_MAX, std::memory_order_release);
  }
  // Waits, giving the core away, until the top `rows` are done: the pixels,
  // or nullptr when the drawing was given up.
  const std::uint8_t* Await(int rows) const {
    while (rows_.load(std::memory_order_acquire) < rows) std::this_thread::yield();
    return given_up_.load(std::memory_order_relaxed) ? nullptr
                                                     : pixels_.load(std::memory_order_relaxed);
  }

 private:
  std::atomic<const std::uint8_t*> pixels_{nullptr};
  std::atomic<int> rows_{0};
  std::atomic<bool> given_up_{false};
};

}  // namespace vep::preview
