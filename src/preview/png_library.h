#pragma once

#include <png.h>

#include "base/open_result.h"

namespace vep::preview {

// The functions of libpng that write pictures of labels.
// clang-format off
#define VEP_PNG_FUNCTIONS(X) \
  X(png_create_info_struct) X(png_create_write_struct) X(png_destroy_write_struct) \
  X(png_get_error_ptr) X(png_get_io_ptr) X(png_longjmp) X(png_set_check_for_invalid_index) \
  X(png_set_compression_level) X(png_set_filter) X(png_set_IHDR) X(png_set_longjmp_fn) \
  X(png_set_pHYs) X(png_set_PLTE) X(png_set_write_fn) X(png_write_end) X(png_write_info) \
  X(png_write_row)
// clang-format on

// libpng, loaded when the first picture is written: the runs that print bytes,
// survey or make PDF never map it, nor zlib beneath it.
struct PngLibrary {
#define VEP_PNG_POINTER(name) decltype(&::name) name = nullptr;
  VEP_PNG_FUNCTIONS(VEP_PNG_POINTER)
#undef VEP_PNG_POINTER
};

// The loaded library, the same every call, or what is missing when it cannot
// be loaded, as in "libpng (Debian package libpng16-16)".
pc::OpenResult<const PngLibrary&> LoadPngLibrary();

}  // namespace vep::preview
