#include "pc/alsa_library.h"

#include <dlfcn.h>

#include <optional>

namespace pc {

namespace {

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  return function != nullptr;
}

std::optional<AlsaLibrary> Load() {
  void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  AlsaLibrary lib{};
  const bool complete =
      Resolve(handle, "snd_lib_error_set_handler", lib.lib_error_set_handler) &&
      Resolve(handle, "snd_pcm_open", lib.pcm_open) &&
      Resolve(handle, "snd_pcm_set_params", lib.pcm_set_params) &&
      Resolve(handle, "snd_pcm_get_params", lib.pcm_get_params) &&
      Resolve(handle, "snd_pcm_sw_params_malloc", lib.pcm_sw_params_malloc) &&
      Resolve(handle, "snd_pcm_sw_params_current", lib.pcm_sw_params_current) &&
      Resolve(handle, "snd_pcm_sw_params_set_start_threshold",
              lib.pcm_sw_params_set_start_threshold) &&
      Resolve(handle, "snd_pcm_sw_params", lib.pcm_sw_params) &&
      Resolve(handle, "snd_pcm_sw_params_free", lib.pcm_sw_params_free) &&
      Resolve(handle, "snd_pcm_writei", lib.pcm_writei) &&
      Resolve(handle, "snd_pcm_wait", lib.pcm_wait) &&
      Resolve(handle, "snd_pcm_recover", lib.pcm_recover) &&
      Resolve(handle, "snd_pcm_drop", lib.pcm_drop) &&
      Resolve(handle, "snd_pcm_close", lib.pcm_close) &&
      Resolve(handle, "snd_config_update_free_global", lib.config_update_free_global);
  if (!complete) {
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
