#include "host/alsa_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "base/dl_symbols.h"

namespace pc {

namespace {

std::optional<AlsaLibrary> Load() {
  void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  AlsaLibrary lib{};
  std::string missing;
#define VEP_ALSA_SYMBOL(name) ResolveSymbol(handle, "snd_" #name, lib.name, missing);
  VEP_ALSA_FUNCTIONS(VEP_ALSA_SYMBOL)
#undef VEP_ALSA_SYMBOL
  if (!missing.empty()) {
    ::dlclose(handle);
    return std::nullopt;
  }
  return lib;
}

}  // namespace

const AlsaLibrary* LoadAlsaLibrary() {
  static const std::optional<AlsaLibrary> lib = Load();
  return lib ? &*lib : nullptr;
}

}  // namespace pc
