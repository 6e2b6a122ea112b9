/*
 * Resolves libarchive's functions by name at run time into one table of pointers, built on first
 * use and then shared by every caller.
 */
#include "images/archive_library.h"

#include "base/dl_symbols.h"

namespace pc {

namespace {

using Loaded = LoadedLibrary<ArchiveLibrary>;

Loaded Load() {
  constexpr std::array<LibraryFile, 1> kFiles = {
      {{"libarchive.so.13",
        "reading archives and compressed images needs libarchive (Debian package libarchive13)"}}};
  return LoadLibraries<ArchiveLibrary>(
      kFiles, "libarchive.so.13 lacks ",
      [](const auto& handles, ArchiveLibrary& a, std::string& missing) {
// One name serves as both symbol and field, so a function added to the header's list is resolved
// here too.
#define VEP_ARCHIVE_SYMBOL(name) ResolveSymbol(handles[0], #name, a.name, missing);
        VEP_ARCHIVE_FUNCTIONS(VEP_ARCHIVE_SYMBOL)
#undef VEP_ARCHIVE_SYMBOL
      });
}

}  // namespace

OpenResult<const ArchiveLibrary&> LoadArchiveLibrary() {
  // Threads calling at once wait for a single load; a failed one is kept and not retried.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace pc
