#pragma once

#include <alsa/asoundlib.h>

namespace pc {

// The few calls of libasound the speaker makes. The library is loaded when
// the first tone sounds, not at start: most runs never sound one, and a
// program linked with it pays for loading it on every start.
struct AlsaLibrary {
  decltype(&snd_lib_error_set_handler) lib_error_set_handler;
  decltype(&snd_pcm_open) pcm_open;
  decltype(&snd_pcm_set_params) pcm_set_params;
  decltype(&snd_pcm_get_params) pcm_get_params;
  decltype(&snd_pcm_sw_params_malloc) pcm_sw_params_malloc;
  decltype(&snd_pcm_sw_params_current) pcm_sw_params_current;
  decltype(&snd_pcm_sw_params_set_start_threshold) pcm_sw_params_set_start_threshold;
  decltype(&snd_pcm_sw_params) pcm_sw_params;
  decltype(&snd_pcm_sw_params_free) pcm_sw_params_free;
  decltype(&snd_pcm_writei) pcm_writei;
  decltype(&snd_pcm_wait) pcm_wait;
  decltype(&snd_pcm_recover) pcm_recover;
  decltype(&snd_pcm_drop) pcm_drop;
  decltype(&snd_pcm_close) pcm_close;
  decltype(&snd_config_update_free_global) config_update_free_global;
};

// libasound.so.2, loaded on the first call and kept; nullptr when it is not
// installed or lacks one of the calls.
const AlsaLibrary* LoadAlsaLibrary();

}  // namespace pc
