#include "pc/pc.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace pc {

namespace {
constexpr double kIdleSlice = 0.01;

std::string OwnDirectory(const std::string& given) {
  if (!given.empty()) return given;
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}
}  // namespace

Pc::Pc(Devices devices)
    : clock_(devices.clock),
      keys_(devices.keys),
      display_(devices.display),
      screen_(this, devices.monochrome, devices.display.Shows()),
      keyboard_(*this),
      speaker_(*this, devices.clock, devices.sound),
      printer_(*this, std::move(devices.printer)),
      dos_(devices.clock, {devices.drive_a, devices.drive_b, OwnDirectory(devices.drive_c)}) {}

bool Pc::Step() {
  arrived_.clear();
  keys_.Pump(arrived_);
  for (Key key : arrived_) {
    if (!traps_.Divert(key)) keyboard_.Deliver(key);
  }
  // presented_ starts at the largest 64-bit value, so a first generation of 0 still counts as a
  // change.
  if (screen_.Generation() != presented_) {
    presented_ = screen_.Generation();
    display_.Present(screen_, false);
  }
  return traps_.RunOne();
}

void Pc::Flush() {
  presented_ = screen_.Generation();
  display_.Present(screen_, true);
}

// A source of keys that can block waits for them; with any other (a script
// on virtual time) the clock passes one slice. A handler due to run is work
// in hand: the next boundary runs it without waiting for more input.
void Pc::Wait(double seconds) {
  if (traps_.Ready()) return;
  if (!keys_.Await(seconds)) clock_.Sleep(std::min(kIdleSlice, seconds));
}

// Keys read together with a trap press are in the buffer when the loop that
// served the trap comes round: they are taken at once, not after more input.
void Pc::Idle(double seconds) {
  if (traps_.Ready() || keyboard_.Holds()) return;
  keys_.Idle();
  Flush();
  Wait(seconds);
}

Key Pc::WaitKey() {
  for (;;) {
    if (auto key = keyboard_.Poll()) return *key;
    Idle();
  }
}

void Pc::Pause(double seconds) {
  // The deadline is fixed once, so time spent in trap handlers counts towards the pause.
  const double end = clock_.Now() + seconds;
  Flush();
  while (clock_.Now() < end) {
    Step();
    Wait(end - clock_.Now());
  }
}

// Seeded at the first number drawn: most runs draw none, and the system's
// random device is slow to set up.
int Pc::Random(int low, int high) {
  if (!random_) random_.emplace(std::random_device{}());
  return std::uniform_int_distribution<int>(low, high)(*random_);
}

}  // namespace pc
