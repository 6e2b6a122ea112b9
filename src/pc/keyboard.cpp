/*
 * Each read passes a step boundary first, so keys that have just arrived are in the buffer before
 * it is examined or cleared.
 */
#include "pc/keyboard.h"

namespace pc {

std::optional<Key> Keyboard::Poll() {
  if (boundary_.Step()) return std::nullopt;
  if (buffer_.empty()) return std::nullopt;
  Key key = buffer_.front();
  buffer_.pop_front();
  return key;
}

bool Keyboard::KeyWaiting() {
  boundary_.Step();
  return !buffer_.empty();
}

void Keyboard::Flush() {
  boundary_.Step();
  buffer_.clear();
}

}  // namespace pc
