#include "host/audible_speaker.h"

#include "host/alsa_speaker.h"
#include "host/console_speaker.h"

namespace pc {

// ALSA first: a console answers the speaker ioctl even where no speaker is
// fitted, while a sound device that opens can be heard.
std::unique_ptr<SpeakerBackend> OpenAudibleSpeaker(int console_fd) {
  if (std::unique_ptr<AlsaSpeaker> alsa = AlsaSpeaker::Open()) return alsa;
  return ConsoleSpeaker::Open(console_fd);
}

void SpeakerOnDemand::Tone(const pc::Tone& tone) {
  if (open_) {
    backend_ = open_();
    open_ = nullptr;
  }
  if (backend_) backend_->Tone(tone);
}

void SpeakerOnDemand::Silence() {
  if (backend_) backend_->Silence();
}

}  // namespace pc
