#include "preview/png_writer.h"

#include <png.h>

#include <string>

#include "preview/preview_error.h"

namespace vep::preview {

std::vector<std::uint8_t> EncodePng(const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png.flags = PNG_IMAGE_FLAG_FAST;  // speed before size: the pictures are previews
  const png_int_32 stride = image.width * 3;
  // Room for the largest PNG the picture can make, so one pass does.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), stride,
                                 nullptr)) {
    throw PreviewError(std::string("cannot encode the picture: ") + png.message);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace vep::preview
