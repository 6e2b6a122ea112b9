#include "terminal/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <array>
#include <charconv>

#include "base/cp437.h"

namespace pc {

namespace {

constexpr char32_t kEscChar = 0x1B;
constexpr std::size_t kMaxParams = 16;  // longer is no key sequence we know

struct CodeKey {
  int code;
  Key key;
};

constexpr std::array<CodeKey, 19> kCodeKeys = {{
    {KEY_UP, Key::Extended(scan::kUp)},
    {KEY_DOWN, Key::Extended(scan::kDown)},
    {KEY_LEFT, Key::Extended(scan::kLeft)},
    {KEY_RIGHT, Key::Extended(scan::kRight)},
    {KEY_HOME, Key::Extended(scan::kHome)},
    {KEY_END, Key::Extended(scan::kEnd)},
    {KEY_IC, Key::Extended(scan::kIns)},
    {KEY_DC, Key::Extended(scan::kDel)},
    {KEY_PPAGE, Key::Extended(scan::kPgUp)},
    {KEY_NPAGE, Key::Extended(scan::kPgDn)},
    {KEY_BTAB, Key::Extended(scan::kShiftTab)},
    {KEY_BACKSPACE, Key::Char(chr::kBackspace)},
    {KEY_ENTER, Key::Char(chr::kEnter)},
    // The keypad's corners in application mode, and the Find and Select keys
    // that some terminals send for Home and End.
    {KEY_A1, Key::Extended(scan::kHome)},
    {KEY_A3, Key::Extended(scan::kPgUp)},
    {KEY_C1, Key::Extended(scan::kEnd)},
    {KEY_C3, Key::Extended(scan::kPgDn)},
    {KEY_FIND, Key::Extended(scan::kHome)},
    {KEY_SELECT, Key::Extended(scan::kEnd)},
}};

struct NameKey {
  std::string_view name;
  Key key;
};

constexpr std::array<NameKey, 3> kNameKeys = {{
    {"kLFT5", Key::Extended(scan::kCtrlLeft)},
    {"kRIT5", Key::Extended(scan::kCtrlRight)},
    {"kEND5", Key::Extended(scan::kCtrlEnd)},
}};

// PC scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// Key and modifier of CSI parameters "key;modifier"; either may be missing.
struct CsiParams {
  int key = 1;
  int modifier = 1;  // 1 none, 5 Ctrl, as xterm counts them
};

std::optional<int> ParseNumber(std::string_view text, int fallback) {
  if (text.empty()) return fallback;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<CsiParams> ParseCsiParams(std::string_view params) {
  std::size_t semicolon = params.find(';');
  std::string_view first = params.substr(0, semicolon);
  std::string_view second =
      semicolon == std::string_view::npos ? std::string_view() : params.substr(semicolon + 1);
  std::optional<int> key = ParseNumber(first, 1);
  std::optional<int> modifier = ParseNumber(second, 1);
  if (!key || !modifier) return std::nullopt;
  return CsiParams{*key, *modifier};
}

// ESC [ n ~: the editing and function keys of VT220-style terminals.
std::optional<Key> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Key::Extended(scan::kHome);
    case 2:
      return Key::Extended(scan::kIns);
    case 3:
      return Key::Extended(scan::kDel);
    case 4:
    case 8:
      return Key::Extended(scan::kEnd);
    case 5:
      return Key::Extended(scan::kPgUp);
    case 6:
      return Key::Extended(scan::kPgDn);
    default:
      break;
  }
  if (n >= 11 && n <= 15) return Key::Extended(scan::F(n - 10));
  if (n >= 17 && n <= 21) return Key::Extended(scan::F(n - 11));
  return std::nullopt;
}

// The cursor keys and F1-F4 by their final letter.
std::optional<Key> LetterKey(char final) {
  switch (final) {
    case 'A':
      return Key::Extended(scan::kUp);
    case 'B':
      return Key::Extended(scan::kDown);
    case 'C':
      return Key::Extended(scan::kRight);
    case 'D':
      return Key::Extended(scan::kLeft);
    case 'H':
      return Key::Extended(scan::kHome);
    case 'F':
      return Key::Extended(scan::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Key::Extended(scan::F(final - 'P' + 1));
    default:
      return std::nullopt;
  }
}

// The Ctrl forms of the keys the PC gives a scan code of their own.
std::optional<Key> CtrlLetterKey(char final) {
  switch (final) {
    case 'C':
      return Key::Extended(scan::kCtrlRight);
    case 'D':
      return Key::Extended(scan::kCtrlLeft);
    case 'F':
      return Key::Extended(scan::kCtrlEnd);
    default:
      return std::nullopt;
  }
}

constexpr int kNoModifier = 1;
constexpr int kCtrlModifier = 5;

}  // namespace

std::optional<Key> KeyFromCode(int code, std::string_view name) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Key::Extended(scan::F(code - KEY_F0));
  for (const CodeKey& entry : kCodeKeys) {
    if (entry.code == code) return entry.key;
  }
  for (const NameKey& entry : kNameKeys) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

std::optional<Key> AltKey(char32_t c) {
  // Alt-1 to Alt-0 stand for F1 to F10, for terminals that keep those keys
  // for themselves, as in Midnight Commander.
  if (c >= '1' && c <= '9') return Key::Extended(scan::F(static_cast<int>(c - '0')));
  if (c == '0') return Key::Extended(scan::F(10));
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c < 'A' || c > 'Z') return std::nullopt;
  return Key::Extended(kLetterScan[c - 'A']);
}

std::optional<Key> KeyFromCsi(std::string_view params, char final) {
  // The Linux console sends ESC [ [ A to ESC [ [ E for F1 to F5.
  if (params == "[") {
    if (final >= 'A' && final <= 'E') return Key::Extended(scan::F(final - 'A' + 1));
    return std::nullopt;
  }
  if (final == 'Z' && params.empty()) return Key::Extended(scan::kShiftTab);
  std::optional<CsiParams> p = ParseCsiParams(params);
  if (!p) return std::nullopt;
  if (final == '~') {
    if (p->modifier == kNoModifier) return TildeKey(p->key);
    if (p->modifier == kCtrlModifier && (p->key == 4 || p->key == 8)) {
      return Key::Extended(scan::kCtrlEnd);
    }
    return std::nullopt;
  }
  // rxvt marks Ctrl with the final byte ^ in place of ~.
  if (final == '^') {
    if (params == "4" || params == "8") return Key::Extended(scan::kCtrlEnd);
    return std::nullopt;
  }
  if (p->key != 1) return std::nullopt;
  if (p->modifier == kNoModifier) return LetterKey(final);
  if (p->modifier == kCtrlModifier) return CtrlLetterKey(final);
  return std::nullopt;
}

std::optional<Key> KeyFromSs3(char final) {
  switch (final) {
    case 'M':  // keypad Enter in application mode
      return Key::Char(chr::kEnter);
    case 'c':  // rxvt's Ctrl-Right and Ctrl-Left
      return Key::Extended(scan::kCtrlRight);
    case 'd':
      return Key::Extended(scan::kCtrlLeft);
    default:
      return LetterKey(final);
  }
}

void KeyDecoder::Emit(std::optional<Key> key, std::vector<Key>& keys) {
  if (key) keys.push_back(*key);
}

void KeyDecoder::Ground(char32_t c, std::vector<Key>& keys) {
  if (c == kEscChar) {
    state_ = State::kEsc;
    return;
  }
  state_ = State::kGround;
  if (c == 0x7F) return Emit(Key::Char(chr::kBackspace), keys);
  if (c == '\n') return Emit(Key::Char(chr::kEnter), keys);
  // Ctrl-@ is character 0 with scan code 3 on the PC, not a character.
  if (c == 0) return Emit(Key::Extended(3), keys);
  if (std::optional<std::uint8_t> byte = UnicodeToCp437(c)) keys.push_back(Key::Char(*byte));
}

void KeyDecoder::Char(char32_t c, std::vector<Key>& keys) {
  switch (state_) {
    case State::kGround:
      return Ground(c, keys);
    case State::kEsc:
      if (c == kEscChar) return Emit(Key::Char(chr::kEsc), keys);
      if (c == '[') {
        state_ = State::kCsi;
        params_.clear();
        return;
      }
      if (c == 'O') {
        state_ = State::kSs3;
        return;
      }
      state_ = State::kGround;
      return Emit(AltKey(c), keys);
    case State::kCsi:
      if (params_.empty() && c == '[') {
        params_.push_back('[');
        return;
      }
      if (c >= 0x20 && c <= 0x3F) {
        // One byte past the longest we know marks the sequence as unknown.
        if (params_.size() <= kMaxParams) params_ += static_cast<char>(c);
        return;
      }
      if (c >= 0x40 && c <= 0x7E) {
        state_ = State::kGround;
        if (params_.size() > kMaxParams) return;
        return Emit(KeyFromCsi(params_, static_cast<char>(c)), keys);
      }
      return Ground(c, keys);  // not a sequence after all
    case State::kSs3:
      if (c >= 0x40 && c <= 0x7E) {
        state_ = State::kGround;
        return Emit(KeyFromSs3(static_cast<char>(c)), keys);
      }
      return Ground(c, keys);
  }
}

void KeyDecoder::KeyCode(int code, std::string_view name, std::vector<Key>& keys) {
  // Esc before a recognised key is Alt with that key, which no PC key here is.
  bool alt = state_ == State::kEsc;
  state_ = State::kGround;
  if (!alt) Emit(KeyFromCode(code, name), keys);
}

void KeyDecoder::Idle(std::vector<Key>& keys) {
  if (state_ == State::kEsc) Emit(Key::Char(chr::kEsc), keys);
  if (state_ == State::kSs3) Emit(AltKey('O'), keys);
  state_ = State::kGround;
}

}  // namespace pc
