/*
 * Loads libz.so.1 at run time and fills a table of function pointers from it, so that callers
 * reach zlib through that table.
 */
#include "preview/zlib_library.h"

#include "base/dl_symbols.h"

namespace vep::preview {

namespace {

using Loaded = pc::LoadedLibrary<ZlibLibrary>;

Loaded Load() {
  constexpr std::array<pc::LibraryFile, 1> kFiles = {
      {{"libz.so.1", "zlib (Debian package zlib1g)"}}};
  return pc::LoadLibraries<ZlibLibrary>(
      kFiles, "zlib with ", [](const auto& handles, ZlibLibrary& library, std::string& missing) {
#define VEP_ZLIB_SYMBOL(name) pc::ResolveSymbol(handles[0], #name, library.name, missing);
        VEP_ZLIB_FUNCTIONS(VEP_ZLIB_SYMBOL)
#undef VEP_ZLIB_SYMBOL
      });
}

}  // namespace

pc::OpenResult<const ZlibLibrary&> LoadZlibLibrary() {
  // The static keeps the first result, so a failed load is remembered too and not tried again.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace vep::preview
