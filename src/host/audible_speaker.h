#pragma once

#include <functional>
#include <memory>

#include "pc/speaker.h"

namespace pc {

// A speaker that can be heard: the sound device through ALSA, else the PC
// speaker of the Linux console on console_fd. nullptr when there is neither,
// and the program stays silent (its timing is the same either way).
std::unique_ptr<SpeakerBackend> OpenAudibleSpeaker(int console_fd = 1);  // standard output

// A backend opened when the first tone sounds, so that a run that sounds
// none never loads the sound library. A backend that does not open is not
// asked for again: the run stays silent.
class SpeakerOnDemand : public SpeakerBackend {
 public:
  using Opener = std::function<std::unique_ptr<SpeakerBackend>()>;
  explicit SpeakerOnDemand(Opener open = [] { return OpenAudibleSpeaker(); })
      : open_(std::move(open)) {}

  void Tone(const pc::Tone& tone) override;
  void Silence() override;

 private:
  Opener open_;
  std::unique_ptr<SpeakerBackend> backend_;
};

}  // namespace pc
