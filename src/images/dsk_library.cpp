#include "images/dsk_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "base/dl_symbols.h"

namespace pc {

namespace {

std::optional<DskLibrary> Load() {
  void* handle = ::dlopen("libdsk.so.4", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  DskLibrary dsk;
  std::string missing;
#define VEP_DSK_SYMBOL(name) ResolveSymbol(handle, #name, dsk.name, missing);
  VEP_DSK_FUNCTIONS(VEP_DSK_SYMBOL)
#undef VEP_DSK_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return std::nullopt;
  }
  return dsk;  // kept loaded for the rest of the run
}

}  // namespace

const DskLibrary* LoadDskLibrary() {
  static const std::optional<DskLibrary> loaded = Load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace pc
