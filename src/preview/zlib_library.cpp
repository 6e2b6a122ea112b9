#include "preview/zlib_library.h"

#include <dlfcn.h>

#include "base/dl_symbols.h"

namespace vep::preview {

namespace {

using Loaded = pc::LoadedLibrary<ZlibLibrary>;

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
  return {library, ""};
}

}  // namespace

const ZlibLibrary* LoadZlibLibrary(std::string& error) {
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace vep::preview
