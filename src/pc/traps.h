#pragma once

#include <array>
#include <functional>

#include "pc/key.h"

namespace pc {

// The function-key traps F1 to F10: a press of a live trapped key never
// reaches the keyboard buffer; it is counted on its trap, and the handler runs
// once for each press at later step boundaries, one handler per boundary,
// lowest key first. Presses that arrive together, or while the key's own
// handler runs, are so never merged into one.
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
  // True when the next RunOne would run a handler: nobody should wait then.
  bool Ready() const;

  bool IsEnabled(int key) const;
  bool IsPending(int key) const;
  // The presses whose handler has not run yet.
  int Pending(int key) const;

 private:
  // On: live. Stopped: its handler runs; presses are remembered. Off: presses
  // arrive as ordinary keys.
  enum class State { kOff, kOn, kStopped };
  struct Slot {
    Handler handler;
    State state = State::kOff;
    int pending = 0;
    bool MayRun() const { return pending > 0 && state == State::kOn && handler; }
  };
  Slot& At(int key);
  const Slot& At(int key) const;

  std::array<Slot, kKeys> slots_;
  // The presses of all keys whose handler has not run: most boundaries have
  // none, and look no further.
  int pending_ = 0;
};

}  // namespace pc
