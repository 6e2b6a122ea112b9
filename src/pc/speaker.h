#pragma once

#include <string_view>
#include <vector>

#include "pc/boundary.h"
#include "pc/clock.h"

namespace pc {

// One tone of the speaker; a frequency of 0 is a rest.
struct Tone {
  double hz = 0;
  double seconds = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

// Makes the sound. Tone() must not block: the speaker keeps the time.
class SpeakerBackend {
 public:
  virtual ~SpeakerBackend() = default;
  virtual void Tone(const pc::Tone& tone) = 0;
  virtual void Silence() {}
};

class SilentSpeaker : public SpeakerBackend {
 public:
  void Tone(const pc::Tone&) override {}
};

// Keeps every tone, for tests.
class ToneRecorder : public SpeakerBackend {
 public:
  void Tone(const pc::Tone& tone) override { tones.push_back(tone); }
  std::vector<pc::Tone> tones;
};

// The PC speaker with BASIC's two statements. Both wait until the sound is
// over, so timing is the same with or without an audible backend.
class Speaker {
 public:
  static constexpr double kTicksPerSecond = 18.2;

  Speaker(Boundary& boundary, Clock& clock, SpeakerBackend& backend)
      : boundary_(boundary), clock_(clock), backend_(backend) {}

  // SOUND hz, ticks: a tone for a number of clock ticks.
  void Sound(double hz, double ticks);
  // PLAY music: note letters with O, L, T, N, P, MN/ML/MS, < and >.
  void Play(std::string_view music);

 private:
  void Emit(const pc::Tone& tone);

  Boundary& boundary_;
  Clock& clock_;
  SpeakerBackend& backend_;
};

// The tones and rests of a music string, as BASIC's PLAY plays them.
std::vector<Tone> ParseMusic(std::string_view music);

}  // namespace pc
