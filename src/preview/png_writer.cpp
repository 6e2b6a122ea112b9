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
  const png_int_32 stride = image.width * 3;
  png_alloc_size_t size = 0;
  // The first call only measures.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), stride, nullptr)) {
    throw PreviewError(std::string("cannot encode the picture: ") + png.message);
  }
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), stride,
                                 nullptr)) {
    throw PreviewError(std::string("cannot encode the picture: ") + png.message);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace vep::preview
