/*
 * Fills a table of libcups function pointers at run time, through one load that all callers share.
 */
#include "host/cups_library.h"

#include "base/dl_symbols.h"

namespace pc {

namespace {

using Loaded = LoadedLibrary<CupsLibrary>;

Loaded Load() {
  constexpr std::array<LibraryFile, 1> kFiles = {
      {{"libcups.so.2", "printing through CUPS needs libcups (Debian package libcups2)"}}};
  return LoadLibraries<CupsLibrary>(
      kFiles, "libcups.so.2 lacks ",
      [](const auto& handles, CupsLibrary& cups, std::string& missing) {
#define VEP_CUPS_SYMBOL(name) ResolveSymbol(handles[0], #name, cups.name, missing);
        VEP_CUPS_FUNCTIONS(VEP_CUPS_SYMBOL)
#undef VEP_CUPS_SYMBOL
      });
}

}  // namespace

OpenResult<const CupsLibrary&> LoadCupsLibrary() {
  // Initialised once even when threads race here; a failed load is kept too, so later calls don't
  // try again.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace pc
