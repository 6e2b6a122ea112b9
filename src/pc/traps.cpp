/*
 * Counts presses of trapped function keys and runs their handlers one at a time. Divert() adds a
 * press to its key's slot and to the total, and RunOne() takes one off both before calling the
 * handler. Code that changes a slot's count must change the total with it, since a total of zero
 * ends the search early.
 */
#include "pc/traps.h"

#include <stdexcept>

namespace pc {

void Traps::Reset() {
  slots_ = {};
  pending_ = 0;
}

Traps::Slot& Traps::At(int key) {
  if (key < 1 || key > kKeys) throw std::out_of_range("no such function key");
  return slots_[static_cast<std::size_t>(key - 1)];
}

const Traps::Slot& Traps::At(int key) const { return const_cast<Traps*>(this)->At(key); }

void Traps::Arm(int key, Handler handler) { At(key).handler = std::move(handler); }

void Traps::Enable(int key) {
  Slot& slot = At(key);
  // A stopped trap stays stopped, so a handler that enables its own key is not entered again while
  // it runs.
  if (slot.state == State::kOff) slot.state = State::kOn;
}

void Traps::Disable(int key) {
  Slot& slot = At(key);
  slot.state = State::kOff;
  pending_ -= slot.pending;
  slot.pending = 0;
}

bool Traps::Divert(Key key) {
  if (!key.IsExtended() || key.scan < scan::kF1 || key.scan > scan::kF10) return false;
  Slot& slot = At(key.scan - scan::kF1 + 1);
  if (!slot.handler || slot.state == State::kOff) return false;
  ++slot.pending;
  ++pending_;
  return true;
}

bool Traps::RunOne() {
  if (pending_ == 0) return false;
  for (Slot& slot : slots_) {
    if (!slot.MayRun()) continue;
    --slot.pending;
    --pending_;
    slot.state = State::kStopped;
    // The handler may re-arm its own key; run the one that was pressed.
    Handler handler = slot.handler;
    // A destructor brings the trap back even when the handler throws. A trap the handler has
    // turned off stays off.
    struct Resume {
      Slot& slot;
      ~Resume() {
        if (slot.state == State::kStopped) slot.state = State::kOn;
      }
    } resume{slot};
    handler();
    return true;
  }
  return false;
}

bool Traps::IsEnabled(int key) const { return At(key).state != State::kOff; }

bool Traps::Ready() const {
  if (pending_ == 0) return false;
  // The total alone is not enough: the waiting presses may belong to a key whose handler is still
  // running.
  for (const Slot& slot : slots_) {
    if (slot.MayRun()) return true;
  }
  return false;
}

bool Traps::IsPending(int key) const { return Pending(key) > 0; }

int Traps::Pending(int key) const { return At(key).pending; }

}  // namespace pc
