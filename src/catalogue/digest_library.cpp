#include "catalogue/digest_library.h"

#include <dlfcn.h>

#include "base/dl_symbols.h"

namespace vep::catalogue {

namespace {

using Loaded = pc::LoadedLibrary<DigestLibrary>;

Loaded Load() {
  void* crypto = ::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
  if (crypto == nullptr) return {std::nullopt, "libcrypto (Debian package libssl3)"};
  void* zlib = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  if (zlib == nullptr) {
    ::dlclose(crypto);
    return {std::nullopt, "zlib (Debian package zlib1g)"};
  }
  DigestLibrary library;
  std::string missing;
#define VEP_CRYPTO_SYMBOL(name) pc::ResolveSymbol(crypto, #name, library.name, missing);
  VEP_CRYPTO_FUNCTIONS(VEP_CRYPTO_SYMBOL)
#undef VEP_CRYPTO_SYMBOL
#define VEP_CRC_SYMBOL(name) pc::ResolveSymbol(zlib, #name, library.name, missing);
  VEP_CRC_FUNCTIONS(VEP_CRC_SYMBOL)
#undef VEP_CRC_SYMBOL
  if (!missing.empty()) {
    ::dlclose(zlib);
    ::dlclose(crypto);
    return {std::nullopt, "libcrypto and zlib with " + missing};
  }
  return {library, ""};
}

}  // namespace

pc::OpenResult<const DigestLibrary&> LoadDigestLibrary() {
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace vep::catalogue
