/*
 * Binds libdsk's functions at run time, all or none, so a missing library or symbol gives callers
 * null.
 */
#include "pc/dsk_library.h"

#include <dlfcn.h>

#include <optional>

namespace pc {

namespace {

std::optional<DskLibrary> Load() {
  void* handle = ::dlopen("libdsk.so.4", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  DskLibrary dsk;
  bool complete = true;
#define VEP_DSK_SYMBOL(name)                                               \
  dsk.name = reinterpret_cast<decltype(dsk.name)>(::dlsym(handle, #name)); \
  complete = complete && dsk.name != nullptr;
  VEP_DSK_FUNCTIONS(VEP_DSK_SYMBOL)
#undef VEP_DSK_SYMBOL
  if (!complete) {
    ::dlclose(handle);
    return std::nullopt;
  }
  return dsk;  // kept loaded for the rest of the run
}

}  // namespace

const DskLibrary* LoadDskLibrary() {
  // The static runs Load once, even when threads arrive together; a failure is kept too, so later
  // calls do not try again.
  static const std::optional<DskLibrary> loaded = Load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace pc
