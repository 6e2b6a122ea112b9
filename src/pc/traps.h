#pragma once

#include <array>
#include <functional>

#include "pc/key.h"

namespace pc {

// The function-key traps F1 to F10: a press of a live trapped key never
// reaches the keyboard buffer; it marks the trap pending and the handler runs
// at a later step boundary, one handler per boundary, lowest key first.
class Traps {
 public:
  using Handler = std::function<void()>;
  static constexpr int kKeys = 10;

  void Reset();
  void Arm(int key, Handler handler);
  void Enable(int key);
  void Disable(int key);

  // Takes a key press out of the stream when its trap is live.
  bool Divert(Key key);
  // Runs the lowest pending trap that may run; true when one ran.
  bool RunOne();

  bool IsEnabled(int key) const;
  bool IsPending(int key) const;

 private:
  // On: live. Stopped: its handler runs; presses are remembered. Off: presses
  // arrive as ordinary keys.
  enum class State { kOff, kOn, kStopped };
  struct Slot {
    Handler handler;
    State state = State::kOff;
    bool pending = false;
  };
  Slot& At(int key);
  const Slot& At(int key) const;

  std::array<Slot, kKeys> slots_;
};

}  // namespace pc
