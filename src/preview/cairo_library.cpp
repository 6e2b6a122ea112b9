#include "preview/cairo_library.h"

#include <dlfcn.h>

#include "base/dl_symbols.h"

namespace vep::preview {

namespace {

using Loaded = pc::LoadedLibrary<CairoLibrary>;

// Opens a library, naming the package that holds it when it is not there.
void* Open(const char* soname, const char* package, std::string& error) {
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = package;
  return handle;
}

Loaded Load() {
  std::string error;
  void* cairo = Open("libcairo.so.2", "libcairo (Debian package libcairo2)", error);
  if (cairo == nullptr) return {std::nullopt, error};
  void* fontconfig =
      Open("libfontconfig.so.1", "fontconfig (Debian package libfontconfig1)", error);
  if (fontconfig == nullptr) {
    ::dlclose(cairo);
    return {std::nullopt, error};
  }
  CairoLibrary library;
  std::string missing;
#define VEP_CAIRO_SYMBOL(handle, name) pc::ResolveSymbol(handle, #name, library.name, missing);
#define VEP_CAIRO_FROM_CAIRO(name) VEP_CAIRO_SYMBOL(cairo, name)
#define VEP_CAIRO_FROM_FONTCONFIG(name) VEP_CAIRO_SYMBOL(fontconfig, name)
  VEP_CAIRO_FUNCTIONS(VEP_CAIRO_FROM_CAIRO)
  VEP_FONTCONFIG_FUNCTIONS(VEP_CAIRO_FROM_FONTCONFIG)
#undef VEP_CAIRO_FROM_FONTCONFIG
#undef VEP_CAIRO_FROM_CAIRO
#undef VEP_CAIRO_SYMBOL
  if (!missing.empty()) {
    ::dlclose(fontconfig);
    ::dlclose(cairo);
    return {std::nullopt, "libcairo and fontconfig with " + missing};
  }
  return {library, ""};
}

}  // namespace

const CairoLibrary* LoadCairoLibrary(std::string& error) {
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace vep::preview
