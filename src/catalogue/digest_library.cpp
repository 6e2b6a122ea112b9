/*
 * Looks up at run time the functions named in the header's macro lists and stores them in the
 * struct's pointers of the same names. The lists drive both the struct and the lookups, so a
 * function added to one is declared and resolved together.
 */
#include "catalogue/digest_library.h"

#include "base/dl_symbols.h"

namespace vep::catalogue {

namespace {

using Loaded = pc::LoadedLibrary<DigestLibrary>;

Loaded Load() {
  // The order matters: the lookups below take libcrypto's functions from index 0 and zlib's from
  // index 1.
  constexpr std::array<pc::LibraryFile, 2> kFiles = {
      {{"libcrypto.so.3", "libcrypto (Debian package libssl3)"},
       {"libz.so.1", "zlib (Debian package zlib1g)"}}};
  return pc::LoadLibraries<DigestLibrary>(
      kFiles, "libcrypto and zlib with ",
      [](const auto& handles, DigestLibrary& library, std::string& missing) {
#define VEP_CRYPTO_SYMBOL(name) pc::ResolveSymbol(handles[0], #name, library.name, missing);
        VEP_CRYPTO_FUNCTIONS(VEP_CRYPTO_SYMBOL)
#undef VEP_CRYPTO_SYMBOL
#define VEP_CRC_SYMBOL(name) pc::ResolveSymbol(handles[1], #name, library.name, missing);
        VEP_CRC_FUNCTIONS(VEP_CRC_SYMBOL)
#undef VEP_CRC_SYMBOL
      });
}

}  // namespace

pc::OpenResult<const DigestLibrary&> LoadDigestLibrary() {
  // Initialised once, even when several threads call at the same time.
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace vep::catalogue
