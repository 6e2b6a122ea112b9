/*
 * Binds libasound at run time through dlopen instead of at link time. Load fills a table of
 * function pointers, all or nothing, and LoadAlsaLibrary keeps that one result for the whole
 * process and hands out a pointer to it.
 */
#include "pc/alsa_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "pc/dl_symbols.h"

namespace pc {

namespace {

std::optional<AlsaLibrary> Load() {
  // RTLD_NOW makes a dependency that cannot be resolved fail here, not in the middle of a later
  // call.
  void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  AlsaLibrary lib{};
  std::string missing;
  ResolveSymbol(handle, "snd_lib_error_set_handler", lib.lib_error_set_handler, missing);
  ResolveSymbol(handle, "snd_pcm_open", lib.pcm_open, missing);
  ResolveSymbol(handle, "snd_pcm_set_params", lib.pcm_set_params, missing);
  ResolveSymbol(handle, "snd_pcm_get_params", lib.pcm_get_params, missing);
  ResolveSymbol(handle, "snd_pcm_sw_params_malloc", lib.pcm_sw_params_malloc, missing);
  ResolveSymbol(handle, "snd_pcm_sw_params_current", lib.pcm_sw_params_current, missing);
  ResolveSymbol(handle, "snd_pcm_sw_params_set_start_threshold",
                lib.pcm_sw_params_set_start_threshold, missing);
  ResolveSymbol(handle, "snd_pcm_sw_params", lib.pcm_sw_params, missing);
  ResolveSymbol(handle, "snd_pcm_sw_params_free", lib.pcm_sw_params_free, missing);
  ResolveSymbol(handle, "snd_pcm_writei", lib.pcm_writei, missing);
  ResolveSymbol(handle, "snd_pcm_wait", lib.pcm_wait, missing);
  ResolveSymbol(handle, "snd_pcm_recover", lib.pcm_recover, missing);
  ResolveSymbol(handle, "snd_pcm_drop", lib.pcm_drop, missing);
  ResolveSymbol(handle, "snd_pcm_close", lib.pcm_close, missing);
  ResolveSymbol(handle, "snd_config_update_free_global", lib.config_update_free_global, missing);
  if (!missing.empty()) {
    ::dlclose(handle);
    return std::nullopt;
  }
  // The handle is let go without dlclose: the pointers in lib are valid only while the library
  // stays mapped.
  return lib;
}

}  // namespace

const AlsaLibrary* LoadAlsaLibrary() {
  // A failed load is kept too: the static is initialised once, so later calls get nullptr again
  // without another dlopen.
  static const std::optional<AlsaLibrary> lib = Load();
  return lib ? &*lib : nullptr;
}

}  // namespace pc
