/*
 * Loads libdsk at run time and fills a table of function pointers by name, or gives the reason it
 * could not.
 */
#include "dsk_reader/dsk_library.h"

#include <dlfcn.h>

#include "base/dl_symbols.h"

namespace dsk_reader {

namespace {

constexpr const char* kSoname = "libdsk.so.4";

using Loaded = pc::LoadedLibrary<DskLibrary>;

Loaded Load() {
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {std::nullopt, "needs libdsk (Debian package libdsk4)"};
  DskLibrary dsk;
  std::string missing;
#define VEP_DSK_SYMBOL(name) pc::ResolveSymbol(handle, #name, dsk.name, missing);
  VEP_DSK_FUNCTIONS(VEP_DSK_SYMBOL)
#undef VEP_DSK_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return {std::nullopt, "needs a " + std::string(kSoname) + " with " + missing};
  }
  // The handle stays open, since the pointers lead into the library.
  return {dsk, ""};
}

}  // namespace

pc::OpenResult<const DskLibrary&> LoadDskLibrary() {
  // Load runs once; a failure is kept too and not tried again.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace dsk_reader
