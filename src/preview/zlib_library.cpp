#include "preview/zlib_library.h"

#include <dlfcn.h>

#include <optional>

#include "pc/dl_symbols.h"

namespace vep::preview {

namespace {

struct Loaded {
  std::optional<ZlibLibrary> library;
  std::string error;
};

Loaded Load() {
  void* handle = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {std::nullopt, "zlib (Debian package zlib1g)"};
  ZlibLibrary library;
  std::string missing;
#define VEP_ZLIB_SYMBOL(name) pc::ResolveSymbol(handle, #name, library.name, missing);
  VEP_ZLIB_FUNCTIONS(VEP_ZLIB_SYMBOL)
#undef VEP_ZLIB_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return {std::nullopt, "zlib with " + missing};
  }
  return {library, ""};  // kept loaded for the rest of the run
}

}  // namespace

const ZlibLibrary* LoadZlibLibrary(std::string& error) {
  static const Loaded loaded = Load();
  if (!loaded.library) {
    error = loaded.error;
    return nullptr;
  }
  return &*loaded.library;
}

}  // namespace vep::preview
