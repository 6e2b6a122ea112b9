#pragma once

#include <alsa/asoundlib.h>

#include "base/open_result.h"

namespace pc {

// The few calls of libasound the speaker makes. The library is loaded when
// the first tone sounds, not at start: most runs never sound one, and a
// program linked with it pays for loading it on every start.
// clang-format off
#define VEP_ALSA_FUNCTIONS(X) \
  X(lib_error_set_handler) X(pcm_open) X(pcm_set_params) X(pcm_get_params) \
  X(pcm_sw_params_malloc) X(pcm_sw_params_current) X(pcm_sw_params_set_start_threshold) \
  X(pcm_sw_params) X(pcm_sw_params_free) X(pcm_writei) X(pcm_wait) X(pcm_recover) X(pcm_drop) \
  X(pcm_close) X(config_update_free_global)
// clang-format on

// Each member is the libasound function of its name with "snd_" in front.
struct AlsaLibrary {
#define VEP_ALSA_MEMBER(name) decltype(&snd_##name) name;
  VEP_ALSA_FUNCTIONS(VEP_ALSA_MEMBER)
#undef VEP_ALSA_MEMBER
};

// libasound.so.2, loaded on the first call and kept, or why not: it is not
// installed or lacks one of the calls.
OpenResult<const AlsaLibrary&> LoadAlsaLibrary();

}  // namespace pc
