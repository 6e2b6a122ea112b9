/*
 * Loads libdeflate at run time and resolves the functions listed in the header into a table of
 * pointers.
 */
#include "preview/libdeflate_library.h"

#include "base/dl_symbols.h"

namespace vep::preview {

namespace {

using Loaded = pc::LoadedLibrary<LibdeflateLibrary>;

Loaded Load() {
  constexpr std::array<pc::LibraryFile, 1> kFiles = {
      {{"libdeflate.so.0", "libdeflate (Debian package libdeflate0)"}}};
  return pc::LoadLibraries<LibdeflateLibrary>(
      kFiles, "libdeflate with ",
      [](const auto& handles, LibdeflateLibrary& library, std::string& missing) {
// Expands to one lookup for each name in the header's list, so a function added there is resolved
// here too.
#define VEP_LIBDEFLATE_SYMBOL(name) pc::ResolveSymbol(handles[0], #name, library.name, missing);
        VEP_LIBDEFLATE_FUNCTIONS(VEP_LIBDEFLATE_SYMBOL)
#undef VEP_LIBDEFLATE_SYMBOL
      });
}

}  // namespace

pc::OpenResult<const LibdeflateLibrary&> LoadLibdeflateLibrary() {
  // Loaded on the first call, even with several threads; a failure is kept as well.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace vep::preview
