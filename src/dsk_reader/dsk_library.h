#pragma once

// libdsk.h uses size_t without including its header.
// clang-format off
#include <cstddef>
#include <libdsk.h>
// clang-format on

#include <string>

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

// The loaded library, the same every call; nullptr when it cannot be loaded,
// with error set to what reading the images needs ("needs libdsk (Debian
// package libdsk4)").
const DskLibrary* LoadDskLibrary(std::string& error);

}  // namespace dsk_reader
