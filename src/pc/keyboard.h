#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "pc/boundary.h"
#include "pc/key.h"

namespace pc {

// Where keys come from: the terminal, or a script in tests.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Appends the keys that have arrived since the last call; never waits.
  virtual void Pump(std::vector<Key>& keys) = 0;
  // The program waits for a key.
  virtual void Idle() {}
  // Blocks until input may have arrived or the seconds (perhaps infinite)
  // are over, whichever comes first. False from a source that cannot block:
  // the caller then lets the clock pass a slice of time instead.
  virtual bool Await(double /*seconds*/) { return false; }
};

// The BIOS keyboard buffer. Reads never wait; a waiting loop polls and idles.
class Keyboard {
 public:
  explicit Keyboard(Boundary& boundary) : boundary_(boundary) {}

  // Passes a step boundary and takes the next key, if one is waiting. When a
  // trap handler ran at the boundary it returns nothing, so the caller's loop
  // goes round once more and re-selects its colours before it takes a key.
  std::optional<Key> Poll();
  // Passes a step boundary; true when a key is waiting. The key stays.
  bool KeyWaiting();
  // Discards every key waiting.
  void Flush();
  // True when a key waits, without passing a step boundary.
  bool Holds() const { return !buffer_.empty(); }

  // The step boundary puts the keys that are no trap presses here.
  void Deliver(Key key) { buffer_.push_back(key); }

 private:
  Boundary& boundary_;
  std::deque<Key> buffer_;
};

}  // namespace pc
