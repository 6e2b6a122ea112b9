/*
 * Loads cairo and fontconfig at run time and fills a table of function pointers, one for each name
 * in the header's two lists.
 */
#include "preview/cairo_library.h"

#include "base/dl_symbols.h"

namespace vep::preview {

namespace {

using Loaded = pc::LoadedLibrary<CairoLibrary>;

Loaded Load() {
  constexpr std::array<pc::LibraryFile, 2> kFiles = {
      {{"libcairo.so.2", "libcairo (Debian package libcairo2)"},
       {"libfontconfig.so.1", "fontconfig (Debian package libfontconfig1)"}}};
  return pc::LoadLibraries<CairoLibrary>(
      kFiles, "libcairo and fontconfig with ",
      [](const auto& handles, CairoLibrary& library, std::string& missing) {
// The indexes follow the order of kFiles, so the two must change together. A name added to a list
// is resolved here without further code.
#define VEP_CAIRO_FROM_CAIRO(name) pc::ResolveSymbol(handles[0], #name, library.name, missing);
#define VEP_CAIRO_FROM_FONTCONFIG(name) pc::ResolveSymbol(handles[1], #name, library.name, missing);
        VEP_CAIRO_FUNCTIONS(VEP_CAIRO_FROM_CAIRO)
        VEP_FONTCONFIG_FUNCTIONS(VEP_CAIRO_FROM_FONTCONFIG)
#undef VEP_CAIRO_FROM_FONTCONFIG
#undef VEP_CAIRO_FROM_CAIRO
      });
}

}  // namespace

pc::OpenResult<const CairoLibrary&> LoadCairoLibrary() {
  // Initialised once, even with several threads calling; a failed load is kept too and not tried
  // again.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace vep::preview
