#include "host/cups_library.h"

#include <dlfcn.h>

#include "base/dl_symbols.h"

namespace pc {

namespace {

constexpr const char* kSoname = "libcups.so.2";

using Loaded = LoadedLibrary<CupsLibrary>;

Loaded Load() {
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {std::nullopt, std::string("cannot load CUPS: ") + ::dlerror()};
  CupsLibrary cups;
  std::string missing;
#define VEP_CUPS_SYMBOL(name) ResolveSymbol(handle, #name, cups.name, missing);
  VEP_CUPS_FUNCTIONS(VEP_CUPS_SYMBOL)
#undef VEP_CUPS_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return {std::nullopt, std::string(kSoname) + " lacks " + missing};
  }
  return {cups, ""};
}

}  // namespace

const CupsLibrary* LoadCupsLibrary(std::string& error) {
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace pc
