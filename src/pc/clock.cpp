/*
 * Real time comes from the steady clock, so a change of the system's date does not disturb it,
 * while the date is local time; virtual time moves only by Sleep.
 */
#include "pc/clock.h"

#include <ctime>
#include <thread>

namespace pc {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RealClock::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Date RealClock::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void VirtualClock::Sleep(double seconds) {
  if (seconds > 0) now_ += seconds;
  // The throw comes after now_ has moved; landing exactly on the limit still passes.
  if (now_ > limit_) throw VirtualTimeExceeded();
}

}  // namespace pc
