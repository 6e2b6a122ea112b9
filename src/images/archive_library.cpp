#include "images/archive_library.h"

#include <dlfcn.h>

#include "base/dl_symbols.h"

namespace pc {

namespace {

constexpr const char* kSoname = "libarchive.so.13";

using Loaded = LoadedLibrary<ArchiveLibrary>;

Loaded Load() {
  const std::string missing_library =
      "reading archives and compressed images needs libarchive (Debian package libarchive13)";
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {std::nullopt, missing_library};
  ArchiveLibrary a;
  std::string missing;
#define VEP_ARCHIVE_SYMBOL(name) ResolveSymbol(handle, #name, a.name, missing);
  VEP_ARCHIVE_FUNCTIONS(VEP_ARCHIVE_SYMBOL)
#undef VEP_ARCHIVE_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return {std::nullopt, std::string(kSoname) + " lacks " + missing};
  }
  return {a, ""};
}

}  // namespace

const ArchiveLibrary* LoadArchiveLibrary(std::string& error) {
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace pc
