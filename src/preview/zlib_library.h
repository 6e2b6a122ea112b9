#pragma once

#include <zlib.h>

#include "base/open_result.h"

namespace vep::preview {

// The functions of zlib that read compressed console fonts and deflate the
// rows of pictures.
// clang-format off
#define VEP_ZLIB_FUNCTIONS(X) \
  X(gzclose) X(gzopen) X(gzread) X(adler32) X(adler32_combine) X(crc32) X(deflate) \
  X(deflateBound) X(deflateEnd) X(deflateInit2_) X(deflateReset) X(deflateSetDictionary)
// clang-format on

// zlib, loaded when the first console font is read or picture written.
struct ZlibLibrary {
#define VEP_ZLIB_POINTER(name) decltype(&::name) name = nullptr;
  VEP_ZLIB_FUNCTIONS(VEP_ZLIB_POINTER)
#undef VEP_ZLIB_POINTER
};

// The loaded library, the same every call, or what is missing when it cannot
// be loaded, as in "zlib (Debian package zlib1g)".
pc::OpenResult<const ZlibLibrary&> LoadZlibLibrary();

}  // namespace vep::preview
