#include "preview/png_writer.h"

#include <array>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>

#include "preview/png_library.h"
#include "preview/preview_error.h"

namespace vep::preview {

namespace {

// The colours of a picture and each pixel's index among them.
struct Indexed {
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indices;
};

// A small open-addressed table from 24-bit colours to palette indices.
class ColourTable {
 public:
  // The colour's index; -1 when the palette is full.
  int IndexOf(std::uint32_t rgb, std::vector<png_color>& palette) {
    std::size_t slot = (rgb * 2654435761u) >> 22;
    for (;; slot = (slot + 1) % kSlots) {
      if (keys_[slot] == rgb + 1) return values_[slot];
      if (keys_[slot] != 0) continue;
      if (palette.size() == 256) return -1;
      keys_[slot] = rgb + 1;
      values_[slot] = static_cast<std::uint8_t>(palette.size());
      palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                         static_cast<png_byte>(rgb)});
      return values_[slot];
    }
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // at most a quarter full
  std::array<std::uint32_t, kSlots> keys_{};   // colour + 1; 0 for an empty slot
  std::array<std::uint8_t, kSlots> values_{};
};

std::optional<Indexed> ToPalette(const Image& image) {
  Indexed out;
  out.indices.resize(static_cast<std::size_t>(image.width) * image.height);
  ColourTable table;
  std::uint32_t last = 0xFFFFFFFF;  // no colour: runs of one colour skip the table
  int last_index = 0;
  const auto width = static_cast<std::size_t>(image.width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    const std::uint8_t* p = image.pixels.data() + y * width * 3;
    std::uint8_t* index = out.indices.data() + y * width;
    // Rows repeat (the paper between lines of print): copy the row above.
    if (y > 0 && std::memcmp(p, p - width * 3, width * 3) == 0) {
      std::memcpy(index, index - width, width);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x, p += 3) {
      const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
      if (rgb != last) {
        last_index = table.IndexOf(rgb, out.palette);
        if (last_index < 0) return std::nullopt;
        last = rgb;
      }
      index[x] = static_cast<std::uint8_t>(last_index);
    }
  }
  return out;
}

// What one encoding needs, kept out of the frame that calls setjmp.
struct Encoding {
  const PngLibrary* png = nullptr;
  const Image* image = nullptr;
  const Indexed* indexed = nullptr;
  int dpi = 0;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

// libpng, loaded by the time it calls back.
const PngLibrary& Loaded() {
  std::string error;
  return *LoadPngLibrary(error);
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* e = static_cast<Encoding*>(Loaded().png_get_io_ptr(png));
  e->bytes.insert(e->bytes.end(), data, data + length);
}

void NoFlush(png_structp) {}

void RaiseError(png_structp png, png_const_charp message) {
  static_cast<Encoding*>(Loaded().png_get_error_ptr(png))->error = message;
  Loaded().png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// False, with the error set, when libpng gives up.
bool Write(Encoding& e, png_structp png, png_infop info) {
  const PngLibrary& lib = *e.png;
  if (setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  lib.png_set_write_fn(png, &e, AppendBytes, NoFlush);
  // Speed before size: the pictures are previews. Unfiltered rows at a low
  // level measured fastest on labels, and smaller than run-length matching.
  lib.png_set_compression_level(png, 2);
  lib.png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const auto width = static_cast<png_uint_32>(e.image->width);
  const auto height = static_cast<png_uint_32>(e.image->height);
  if (e.indexed) {
    lib.png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    lib.png_set_PLTE(png, info, e.indexed->palette.data(),
                     static_cast<int>(e.indexed->palette.size()));
    // Every index was made from the palette; libpng need not scan the rows for strays.
    lib.png_set_check_for_invalid_index(png, 0);
  } else {
    lib.png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  }
  if (e.dpi > 0) {
    const auto per_metre = static_cast<png_uint_32>(std::lround(e.dpi / 0.0254));
    lib.png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  }
  lib.png_write_info(png, info);
  const std::uint8_t* rows = e.indexed ? e.indexed->indices.data() : e.image->pixels.data();
  const std::size_t stride = static_cast<std::size_t>(e.image->width) * (e.indexed ? 1 : 3);
  for (png_uint_32 y = 0; y < height; ++y) {
    lib.png_write_row(png, rows + y * stride);
  }
  lib.png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image, int dpi) {
  std::string missing;
  const PngLibrary* lib = LoadPngLibrary(missing);
  if (lib == nullptr) throw PreviewError("writing pictures needs " + missing);
  const std::optional<Indexed> indexed = ToPalette(image);
  Encoding e;
  e.png = lib;
  e.image = &image;
  e.indexed = indexed ? &*indexed : nullptr;
  e.dpi = dpi;
  e.bytes.reserve(image.pixels.size() / 8);
  png_structp png =
      lib->png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, RaiseError, IgnoreWarning);
  if (!png) throw PreviewError("cannot encode the picture: out of memory");
  png_infop info = lib->png_create_info_struct(png);
  const bool written = info && Write(e, png, info);
  lib->png_destroy_write_struct(&png, &info);
  if (!written) throw PreviewError("cannot encode the picture: " + e.error);
  return std::move(e.bytes);
}

}  // namespace vep::preview
