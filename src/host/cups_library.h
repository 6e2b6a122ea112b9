#pragma once

#include <cups/cups.h>

#include "base/open_result.h"

namespace pc {

// The functions of libcups that the CUPS printer calls.
// clang-format off
#define VEP_CUPS_FUNCTIONS(X) \
  X(cupsAddOption) X(cupsCancelDestJob) X(cupsCopyDestInfo) X(cupsCreateDestJob) \
  X(cupsEncryption) X(cupsFinishDestDocument) X(cupsFreeDestInfo) X(cupsFreeDests) \
  X(cupsFreeOptions) X(cupsGetNamedDest) X(cupsGetOption) X(cupsLastError) \
  X(cupsLastErrorString) X(cupsServer) X(cupsStartDestDocument) X(cupsWriteRequestData) \
  X(httpClose) X(httpConnect2) X(httpSetTimeout) X(ippErrorString) X(ippPort) \
  X(pwgMediaForSize)
// clang-format on

// libcups, loaded when a CUPS printer is first asked for: a run that prints
// elsewhere never loads it, nor the two dozen libraries it pulls in.
struct CupsLibrary {
#define VEP_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  VEP_CUPS_FUNCTIONS(VEP_CUPS_POINTER)
#undef VEP_CUPS_POINTER
};

// The loaded library, the same every call, or why it cannot be loaded.
OpenResult<const CupsLibrary&> LoadCupsLibrary();

}  // namespace pc
