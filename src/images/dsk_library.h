#pragma once

// libdsk.h uses size_t without including its header.
// clang-format off
#include <cstddef>
#include <libdsk.h>
// clang-format on

namespace pc {

// The functions of libdsk that the disk-image reader calls.
// clang-format off
#define VEP_DSK_FUNCTIONS(X) \
  X(dsk_close) X(dsk_getgeom) X(dsk_lread) X(dsk_open) X(dsk_reportfunc_set)
// clang-format on

// libdsk, loaded in the process that reads a disk image: a run that reads
// none never loads it.
struct DskLibrary {
#define VEP_DSK_POINTER(name) decltype(&::name) name = nullptr;
  VEP_DSK_FUNCTIONS(VEP_DSK_POINTER)
#undef VEP_DSK_POINTER
};

// The loaded library, the same every call; nothing when it cannot be loaded.
const DskLibrary* LoadDskLibrary();

}  // namespace pc
