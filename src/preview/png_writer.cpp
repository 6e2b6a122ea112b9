#include "preview/png_writer.h"

#include <cmath>
#include <csetjmp>
#include <optional>
#include <string>

#include "preview/palette.h"
#include "preview/png_library.h"
#include "preview/preview_error.h"

namespace vep::preview {

namespace {

// What one encoding needs, kept out of the frame that calls setjmp.
struct Encoding {
  const PngLibrary* png = nullptr;
  int width = 0;
  int height = 0;
  const std::vector<png_color>* palette = nullptr;  // nothing for RGB rows
  const std::uint8_t* rows = nullptr;
  int dpi = 0;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

// libpng, loaded by the time it calls back.
const PngLibrary& Loaded() { return *LoadPngLibrary(); }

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
  const auto width = static_cast<png_uint_32>(e.width);
  const auto height = static_cast<png_uint_32>(e.height);
  if (e.palette) {
    lib.png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    lib.png_set_PLTE(png, info, e.palette->data(), static_cast<int>(e.palette->size()));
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
  const std::size_t stride = static_cast<std::size_t>(e.width) * (e.palette ? 1 : 3);
  for (png_uint_32 y = 0; y < height; ++y) {
    lib.png_write_row(png, e.rows + y * stride);
  }
  lib.png_write_end(png, nullptr);
  return true;
}

std::vector<std::uint8_t> Encode(Encoding& e) {
  const pc::OpenResult<const PngLibrary&> loaded = LoadPngLibrary();
  if (!loaded) throw PreviewError("writing pictures needs " + loaded.Reason());
  e.png = loaded.get();
  const PngLibrary& lib = *e.png;
  e.bytes.reserve(static_cast<std::size_t>(e.width) * e.height / 8);
  png_structp png =
      lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, RaiseError, IgnoreWarning);
  if (!png) throw PreviewError("cannot encode the picture: out of memory");
  png_infop info = lib.png_create_info_struct(png);
  const bool written = info && Write(e, png, info);
  lib.png_destroy_write_struct(&png, &info);
  if (!written) throw PreviewError("cannot encode the picture: " + e.error);
  return std::move(e.bytes);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const IndexedImage& image, int dpi) {
  std::vector<png_color> palette;
  for (Rgb c : image.palette) palette.push_back({c.r, c.g, c.b});
  Encoding e;
  e.width = image.width;
  e.height = image.height;
  e.palette = &palette;
  e.rows = image.indices.data();
  e.dpi = dpi;
  return Encode(e);
}

std::vector<std::uint8_t> EncodePng(const Image& image, int dpi) {
  if (const std::optional<IndexedImage> indexed = ToPalette(image)) return EncodePng(*indexed, dpi);
  Encoding e;
  e.width = image.width;
  e.height = image.height;
  e.rows = image.pixels.data();
  e.dpi = dpi;
  return Encode(e);
}

}  // namespace vep::preview
