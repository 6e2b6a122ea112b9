#pragma once

#include <memory>

#include "pc/speaker.h"

namespace pc {

// The PC speaker itself, through the Linux console: a tone sounds from the
// ioctl that starts it until the next one, so Tone() never waits.
class ConsoleSpeaker : public SpeakerBackend {
 public:
  // The speaker of the virtual console on fd; nullptr when fd is no virtual
  // console (a terminal emulator, ssh) or may not sound it.
  static std::unique_ptr<ConsoleSpeaker> Open(int fd);
  ~ConsoleSpeaker() override;
  ConsoleSpeaker(const ConsoleSpeaker&) = delete;
  ConsoleSpeaker& operator=(const ConsoleSpeaker&) = delete;

  void Tone(const pc::Tone& tone) override;
  void Silence() override;

 private:
  explicit ConsoleSpeaker(int fd) : fd_(fd) {}
  int fd_;
};

// The divisor of the PC's 1.193182 MHz timer for a tone, or 0 (silence) for
// a rest or a tone the timer cannot make.
int TimerDivisor(double hz);

}  // namespace pc
