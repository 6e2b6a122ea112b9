#pragma once

// libdsk.h uses size_t without including its header.
// clang-format off
#include <cstddef>
#include <libdsk.h>
// clang-format on

#include "base/open_result.h"

namespace dsk_reader {

// The functions of libdsk that the reader calls.
// clang-format off
#define VEP_DSK_FUNCTIONS(X) \
  X(dsk_close) X(dsk_getgeom) X(dsk_lread) X(dsk_open) X(dsk_reportfunc_set)
// clang-format on

// libdsk, loaded by the reader only: the program never maps it.
struct DskLibrary {
#define VEP_DSK_POINTER(name) decltype(&::name) name = nullptr;
  VEP_DSK_FUNCTIONS(VEP_DSK_POINTER)
#undef VEP_DSK_POINTER
};

// The loaded library, the same every call, or what reading the images needs
// when it cannot be loaded ("needs libdsk (Debian package libdsk4)").
pc::OpenResult<const DskLibrary&> LoadDskLibrary();

}  // namespace dsk_reader
