#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/key.h"

namespace pc {

// The DOS key for a key the terminal library recognised: its key code and,
// for keys whose code the library assigns at run time (Ctrl-Left is kLFT5 on
// xterm), the terminfo name that keyname() gives.
std::optional<Key> KeyFromCode(int code, std::string_view name);

// The DOS key for Esc followed by a character, as terminals send Alt-letter;
// Alt-1 ... Alt-9 and Alt-0 are F1 ... F10.
std::optional<Key> AltKey(char32_t c);

// The DOS key for a control sequence the library left untranslated: CSI
// (ESC [) or SS3 (ESC O), its parameter bytes and its final byte.
std::optional<Key> KeyFromCsi(std::string_view params, char final);
std::optional<Key> KeyFromSs3(char final);

// Turns what the terminal sends into DOS keys. The terminal library hands
// over characters and the keys it recognised; Esc sequences it did not
// translate arrive as their characters and are decoded here. An Esc is the
// Esc key only when nothing follows it in the same burst of input.
class KeyDecoder {
 public:
  void Char(char32_t c, std::vector<Key>& keys);
  void KeyCode(int code, std::string_view name, std::vector<Key>& keys);
  // The burst of input is over.
  void Idle(std::vector<Key>& keys);

 private:
  enum class State { kGround, kEsc, kCsi, kSs3 };
  void Ground(char32_t c, std::vector<Key>& keys);
  void Emit(std::optional<Key> key, std::vector<Key>& keys);

  State state_ = State::kGround;
  std::string params_;
};

}  // namespace pc
