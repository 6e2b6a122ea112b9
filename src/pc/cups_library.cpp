/*
 * Loads libcups at run time and resolves the functions listed in VEP_CUPS_FUNCTIONS. The table, or
 * the text saying why there is none, is made once and kept for later calls.
 */
#include "pc/cups_library.h"

#include <dlfcn.h>

#include <optional>

#include "pc/dl_symbols.h"

namespace pc {

namespace {

constexpr const char* kSoname = "libcups.so.2";

struct Loaded {
  std::optional<CupsLibrary> library;
  std::string error;
};

Loaded Load() {
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {std::nullopt, std::string("cannot load CUPS: ") + ::dlerror()};
  CupsLibrary cups;
  std::string missing;
// The one list gives both the symbol looked up and the member filled, so the two cannot drift
// apart.
#define VEP_CUPS_SYMBOL(name) ResolveSymbol(handle, #name, cups.name, missing);
  VEP_CUPS_FUNCTIONS(VEP_CUPS_SYMBOL)
#undef VEP_CUPS_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return {std::nullopt, std::string(kSoname) + " lacks " + missing};
  }
  return {cups, ""};  // kept loaded for the rest of the run
}

}  // namespace

const CupsLibrary* LoadCupsLibrary(std::string& error) {
  static const Loaded loaded = Load();
  if (!loaded.library) {
    // A failure is final for the process; error is left untouched on success.
    error = loaded.error;
    return nullptr;
  }
  return &*loaded.library;
}

}  // namespace pc
