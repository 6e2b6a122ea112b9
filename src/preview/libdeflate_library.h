#pragma once

#include <libdeflate.h>

#include "base/open_result.h"

namespace vep::preview {

// The functions of libdeflate that sum the rows of pictures: its Adler-32
// runs many times faster than zlib's, which was a fifth of deflating a piece.
// clang-format off
#define VEP_LIBDEFLATE_FUNCTIONS(X) X(libdeflate_adler32)
// clang-format on

// libdeflate, loaded when the first picture is written.
struct LibdeflateLibrary {
#define VEP_LIBDEFLATE_POINTER(name) decltype(&::name) name = nullptr;
  VEP_LIBDEFLATE_FUNCTIONS(VEP_LIBDEFLATE_POINTER)
#undef VEP_LIBDEFLATE_POINTER
};

// The loaded library, the same every call, or what is missing when it cannot
// be loaded, as in "libdeflate (Debian package libdeflate0)".
pc::OpenResult<const LibdeflateLibrary&> LoadLibdeflateLibrary();

}  // namespace vep::preview
