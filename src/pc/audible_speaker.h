#pragma once

#include <memory>

#include "pc/speaker.h"

namespace pc {

// A speaker that can be heard: the sound device through ALSA, else the PC
// speaker of the Linux console on console_fd. nullptr when there is neither,
// and the program stays silent (its timing is the same either way).
std::unique_ptr<SpeakerBackend> OpenAudibleSpeaker(int console_fd = 1);  // standard output

}  // namespace pc
