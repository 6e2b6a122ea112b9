/*
 * Binds libasound's functions at run time into a table of pointers, built by one shared load.
 */
#include "host/alsa_library.h"

#include "base/dl_symbols.h"

namespace pc {

namespace {

using Loaded = LoadedLibrary<AlsaLibrary>;

Loaded Load() {
  constexpr std::array<LibraryFile, 1> kFiles = {
      {{"libasound.so.2", "sound through ALSA needs libasound (Debian package libasound2)"}}};
  return LoadLibraries<AlsaLibrary>(
      kFiles, "libasound.so.2 lacks ",
      [](const auto& handles, AlsaLibrary& lib, std::string& missing) {
// The list omits the prefix, so pcm_open is looked up as snd_pcm_open; names not found are
// gathered in missing.
#define VEP_ALSA_SYMBOL(name) ResolveSymbol(handles[0], "snd_" #name, lib.name, missing);
        VEP_ALSA_FUNCTIONS(VEP_ALSA_SYMBOL)
#undef VEP_ALSA_SYMBOL
      });
}

}  // namespace

OpenResult<const AlsaLibrary&> LoadAlsaLibrary() {
  static const Loaded loaded = Load();
  return loaded.Get();
}

}  // namespace pc
