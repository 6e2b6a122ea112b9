#include "preview/png_library.h"

#include <dlfcn.h>

#include <optional>

#include "pc/dl_symbols.h"

namespace vep::preview {

namespace {

struct Loaded {
  std::optional<PngLibrary> library;
  std::string error;
};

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
  return {library, ""};  // kept loaded for the rest of the run
}

}  // namespace

const PngLibrary* LoadPngLibrary(std::string& error) {
  static const Loaded loaded = Load();
  if (!loaded.library) {
    error = loaded.error;
    return nullptr;
  }
  return &*loaded.library;
}

}  // namespace vep::preview
