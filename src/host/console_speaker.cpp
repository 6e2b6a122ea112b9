/*
 * Sounds tones by handing timer divisors to the console's KIOCSOUND ioctl, where 0 means silence.
 */
#include "host/console_speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <cmath>

namespace pc {

namespace {
constexpr double kTimerHz = 1193182.0;
}

int TimerDivisor(double hz) {
  // Written this way round, the test also turns away NaN.
  if (!(hz > 0)) return 0;
  // 440 Hz gives 2711.8, rounded to 2712; 18 Hz gives 66288, past 16 bits, so silence.
  const double divisor = std::round(kTimerHz / hz);
  if (divisor < 1 || divisor > 65535) return 0;
  return static_cast<int>(divisor);
}

std::unique_ptr<ConsoleSpeaker> ConsoleSpeaker::Open(int fd) {
  char keyboard = 0;
  if (::ioctl(fd, KDGKBTYPE, &keyboard) != 0) return nullptr;
  if (::ioctl(fd, KIOCSOUND, 0) != 0) return nullptr;
  return std::unique_ptr<ConsoleSpeaker>(new ConsoleSpeaker(fd));
}

ConsoleSpeaker::~ConsoleSpeaker() { Silence(); }

void ConsoleSpeaker::Tone(const pc::Tone& tone) { ::ioctl(fd_, KIOCSOUND, TimerDivisor(tone.hz)); }

void ConsoleSpeaker::Silence() { ::ioctl(fd_, KIOCSOUND, 0); }

}  // namespace pc
