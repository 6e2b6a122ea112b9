/*
 * Binds each function listed in VEP_PNG_FUNCTIONS to its pointer in PngLibrary at run time.
 */
#include "preview/png_library.h"

#include "base/dl_symbols.h"

namespace vep::preview {

namespace {

using Loaded = pc::LoadedLibrary<PngLibrary>;

Loaded Load() {
  constexpr std::array<pc::LibraryFile, 1> kFiles = {
      {{"libpng16.so.16", "libpng (Debian package libpng16-16)"}}};
  return pc::LoadLibraries<PngLibrary>(
      kFiles, "libpng with ", [](const auto& handles, PngLibrary& library, std::string& missing) {
#define VEP_PNG_SYMBOL(name) pc::ResolveSymbol(handles[0], #name, library.name, missing);
        VEP_PNG_FUNCTIONS(VEP_PNG_SYMBOL)
#undef VEP_PNG_SYMBOL
      });
}

}  // namespace

pc::OpenResult<const PngLibrary&> LoadPngLibrary() {
  // Loading runs once, at the first call; a failure is kept too, so later calls report it without
  // trying again.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace vep::preview
