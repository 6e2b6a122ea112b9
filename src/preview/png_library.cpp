#include "preview/png_library.h"

#include <dlfcn.h>

#include "base/dl_symbols.h"

namespace vep::preview {

namespace {

using Loaded = pc::LoadedLibrary<PngLibrary>;

Loaded Load() {
  void* handle = ::dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {std::nullopt, "libpng (Debian package libpng16-16)"};
  PngLibrary library;
  std::string missing;
#define VEP_PNG_SYMBOL(name) pc::ResolveSymbol(handle, #name, library.name, missing);
  VEP_PNG_FUNCTIONS(VEP_PNG_SYMBOL)
#undef VEP_PNG_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return {std::nullopt, "libpng with " + missing};
  }
  return {library, ""};
}

}  // namespace

const PngLibrary* LoadPngLibrary(std::string& error) {
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace vep::preview
