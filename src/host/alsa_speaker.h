#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pc/speaker.h"

struct _snd_pcm;

namespace pc {

struct AlsaLibrary;

// The speaker's square wave through an ALSA sound device. Tone() only queues
// the tone; a thread of its own feeds the device.
class AlsaSpeaker : public SpeakerBackend {
 public:
  static constexpr int kSampleRate = 48000;

  // The ALSA device, or nullptr when it does not open or libasound is not
  // installed. ALSA's own error messages are silenced for good, so that none
  // lands on the screen.
  static std::unique_ptr<AlsaSpeaker> Open(const std::string& device = "default");
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void Tone(const pc::Tone& tone) override;
  // Drops the tones not yet begun and the rest of the one sounding. The few
  // tens of milliseconds the device already holds still play: the program
  // calls this when its own clock says the sound is over, and the device
  // plays that far behind the clock.
  void Silence() override;

 private:
  AlsaSpeaker(const AlsaLibrary& lib, _snd_pcm* pcm);
  void Feed();

  const AlsaLibrary& lib_;
  _snd_pcm* pcm_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<pc::Tone> queue_;
  bool cut_ = false;
  bool stop_ = false;
  std::thread feeder_;
};

}  // namespace pc
