/*
 * Checks the way from terminal input to DOS keys. Input reaches the decoder as single characters
 * or as key codes that curses has recognised; both append keys to the caller's vector, and Idle
 * marks the end of a burst. The decoder keeps an unfinished escape sequence between calls, so the
 * order of calls and the place of Idle decide what an Esc means. KeyFromCode, which keeps no such
 * state, is checked on its own with a table of codes and names.
 */
#include "terminal/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "support/key_print.h"

namespace vep {
namespace {

using pc::Key;
namespace scan = pc::scan;

Key Ext(std::uint8_t s) { return Key::Extended(s); }
Key Chr(std::uint8_t c) { return Key::Char(c); }
// Joined at run time because a hex escape in a literal takes in every hex digit after it: "\x1bc"
// would be read as the one number 0x1BC, not as Esc and c.
std::string Esc(const std::string& rest) { return "\x1b" + rest; }

// Feeds UTF-8 text as the terminal library hands it over, one character at a
// time, and ends the burst of input.
std::vector<Key> DecodeBytes(const std::string& text) {
  pc::KeyDecoder decoder;
  std::vector<Key> keys;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::optional<pc::Utf8Char> c = pc::Utf8Decode(rest);
    if (!c) {
      ADD_FAILURE() << "test input is not UTF-8";
      break;
    }
    decoder.Char(c->code, keys);
    rest.remove_prefix(c->length);
  }
  // Without this a lone Esc would still be held back, waiting for a character that could turn it
  // into Alt and a letter or a sequence.
  decoder.Idle(keys);
  return keys;
}

// The keys expected once the whole input has been fed and the burst ended; an empty list means
// that the input is swallowed.
struct BytesCase {
  std::string input;
  std::vector<Key> keys;
};

class DecodeBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DecodeBytesTest, GivesDosKeys) { EXPECT_EQ(DecodeBytes(GetParam().input), GetParam().keys); }

// A test name for the bytes of a case: letters and digits as they are, the
// others by name or in hex, as in Esc_Br_1_Semi_5D.
std::string BytesName(const ::testing::TestParamInfo<BytesCase>& p) {
  static const std::pair<char, const char*> kNames[] = {
      {'\x1b', "Esc"}, {'[', "Br"},  {';', "Semi"}, {'~', "Tilde"},   {'^', "Caret"},
      {'?', "Q"},      {' ', "Sp"},  {'\r', "CR"},  {'\n', "LF"},     {'\t', "Tab"},
      {'\x7f', "Del"}, {'\b', "BS"}, {'\0', "Nul"}, {'\x03', "CtrlC"}};
  std::string name;
  bool in_word = false;
  for (char c : p.param.input) {
    const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
    // An underscore goes before each new part, but not inside a run of letters and digits. In Esc
    // [ 1 5 ~ the 5 follows the 1 directly, which gives Esc_Br_15_Tilde.
    if (!name.empty() && !(alnum && in_word)) name += '_';
    in_word = alnum;
    if (alnum) {
      name += c;
      continue;
    }
    const auto named = std::find_if(std::begin(kNames), std::end(kNames),
                                    [c](const auto& n) { return n.first == c; });
    if (named != std::end(kNames)) {
      name += named->second;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      // One byte at a time, so a character of two UTF-8 bytes such as C3 A9 becomes xC3_xA9. The
      // cast keeps the shift from working on a negative char.
      name += {'x', kHex[static_cast<unsigned char>(c) >> 4], kHex[c & 0xF]};
    }
  }
  return name;
}

// Some of these differ only in where the input stops. Esc and O alone is Alt-O, but with P after
// it F1; Esc and [ alone gives nothing. Digits after Esc stand for function keys, with 0 as F10.
// The numbered sequences have gaps: 15 is F5 and 17 is F6, while 16 is no key. The forty digits
// show that an overlong sequence is swallowed up to its final byte, so that only the a after it
// remains. The euro sign has no place in CP437 and is dropped between x and y.
INSTANTIATE_TEST_SUITE_P(
    Keys, DecodeBytesTest,
    ::testing::Values(
        // Esc on its own, Alt-letters as Esc and the letter.
        BytesCase{Esc(""), {Chr(27)}}, BytesCase{Esc(Esc("")), {Chr(27), Chr(27)}},
        BytesCase{Esc("c"), {Ext(scan::kAltC)}}, BytesCase{Esc("C"), {Ext(scan::kAltC)}},
        BytesCase{Esc("r"), {Ext(scan::kAltR)}}, BytesCase{Esc("q"), {Ext(16)}},
        BytesCase{Esc("p"), {Ext(25)}}, BytesCase{Esc("a"), {Ext(30)}},
        BytesCase{Esc("l"), {Ext(38)}}, BytesCase{Esc("z"), {Ext(44)}},
        BytesCase{Esc("m"), {Ext(50)}}, BytesCase{Esc("O"), {Ext(24)}},
        BytesCase{Esc(Esc("c")), {Chr(27), Ext(scan::kAltC)}},
        BytesCase{Esc("1"), {Ext(scan::F(1))}}, BytesCase{Esc("5"), {Ext(scan::F(5))}},
        BytesCase{Esc("9"), {Ext(scan::F(9))}}, BytesCase{Esc("0"), {Ext(scan::F(10))}},
        BytesCase{Esc("-"), {}}, BytesCase{Esc("["), {}},
        // Sequences the terminal library did not translate.
        BytesCase{Esc("[1;5D"), {Ext(scan::kCtrlLeft)}},
        BytesCase{Esc("[1;5C"), {Ext(scan::kCtrlRight)}},
        BytesCase{Esc("[1;5F"), {Ext(scan::kCtrlEnd)}},
        BytesCase{Esc("[4;5~"), {Ext(scan::kCtrlEnd)}},
        BytesCase{Esc("[8^"), {Ext(scan::kCtrlEnd)}}, BytesCase{Esc("Od"), {Ext(scan::kCtrlLeft)}},
        BytesCase{Esc("Oc"), {Ext(scan::kCtrlRight)}}, BytesCase{Esc("OP"), {Ext(scan::F(1))}},
        BytesCase{Esc("OS"), {Ext(scan::F(4))}}, BytesCase{Esc("[11~"), {Ext(scan::F(1))}},
        BytesCase{Esc("[15~"), {Ext(scan::F(5))}}, BytesCase{Esc("[17~"), {Ext(scan::F(6))}},
        BytesCase{Esc("[21~"), {Ext(scan::F(10))}}, BytesCase{Esc("[16~"), {}},
        BytesCase{Esc("[23~"), {}}, BytesCase{Esc("[[A"), {Ext(scan::F(1))}},
        BytesCase{Esc("[[E"), {Ext(scan::F(5))}}, BytesCase{Esc("[A"), {Ext(scan::kUp)}},
        BytesCase{Esc("OB"), {Ext(scan::kDown)}}, BytesCase{Esc("[D"), {Ext(scan::kLeft)}},
        BytesCase{Esc("[1C"), {Ext(scan::kRight)}}, BytesCase{Esc("[H"), {Ext(scan::kHome)}},
        BytesCase{Esc("OF"), {Ext(scan::kEnd)}}, BytesCase{Esc("[1~"), {Ext(scan::kHome)}},
        BytesCase{Esc("[4~"), {Ext(scan::kEnd)}}, BytesCase{Esc("[2~"), {Ext(scan::kIns)}},
        BytesCase{Esc("[3~"), {Ext(scan::kDel)}}, BytesCase{Esc("[5~"), {Ext(scan::kPgUp)}},
        BytesCase{Esc("[6~"), {Ext(scan::kPgDn)}}, BytesCase{Esc("[Z"), {Ext(scan::kShiftTab)}},
        BytesCase{Esc("OM"), {Chr(13)}},
        // Modified keys the PC program has no use for are dropped whole.
        BytesCase{Esc("[1;2P"), {}}, BytesCase{Esc("[1;3D"), {}}, BytesCase{Esc("[1;5A"), {}},
        BytesCase{Esc("[3;5~"), {}}, BytesCase{Esc("[?1;2c"), {}},
        BytesCase{Esc("[" + std::string(40, '1') + "~a"), {Chr('a')}},
        // A sequence ends where a byte cannot continue it.
        BytesCase{Esc("[1;5Dx"), {Ext(scan::kCtrlLeft), Chr('x')}},
        BytesCase{Esc("[1\r"), {Chr(13)}},
        // Characters: DEL is Backspace, both line ends are Enter, text goes to CP437.
        BytesCase{"\x7f", {Chr(8)}}, BytesCase{"\x08", {Chr(8)}}, BytesCase{"\r", {Chr(13)}},
        BytesCase{"\n", {Chr(13)}}, BytesCase{"\t", {Chr(9)}}, BytesCase{"\x03", {Chr(3)}},
        BytesCase{std::string(1, '\0'), {Ext(3)}},
        BytesCase{"Ab ~", {Chr('A'), Chr('b'), Chr(' '), Chr('~')}},
        BytesCase{"\u00e9\u00a3\u00df\u2591", {Chr(0x82), Chr(0x9C), Chr(0xE1), Chr(0xB0)}},
        BytesCase{"x\u20acy", {Chr('x'), Chr('y')}}),
    BytesName);

// The same characters without the first Idle would be Alt-C and F1. With it the Esc is already
// settled, and the letter or digit stands for itself.
TEST(KeyDecoder, EscIsTheEscKeyWhenTheBurstEndsBeforeTheLetter) {
  for (char32_t c : {U'c', U'1'}) {
    pc::KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.Char(0x1B, keys);
    decoder.Idle(keys);
    decoder.Char(c, keys);
    decoder.Idle(keys);
    EXPECT_EQ(keys, (std::vector<Key>{Chr(27), Chr(static_cast<std::uint8_t>(c))}));
  }
}

// A code with no DOS key expects nullopt. The name may stay empty where the code alone settles the
// key.
struct CodeCase {
  int code;
  std::string name;
  std::optional<Key> key;
};

class KeyFromCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(KeyFromCodeTest, GivesDosKey) {
  EXPECT_EQ(pc::KeyFromCode(GetParam().code, GetParam().name), GetParam().key);
}

// The curses name of the key code, in letters, digits and underscores.
std::string CodeName(const ::testing::TestParamInfo<CodeCase>& p) {
  // The cases beyond KEY_MAX bring their own names, which are used in place of a lookup by code.
  std::string name = p.param.name.empty() ? keyname(p.param.code) : p.param.name;
  // GoogleTest accepts only letters, digits and underscores in a test name, so KEY_F(1) becomes
  // KEY_F_1_ here and loses its last underscore below.
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  while (name.back() == '_') name.pop_back();
  return name;
}

// Function keys count up from scan code 59, so F5 is 63 and F10 is 68; F11 and beyond give
// nothing. The codes above KEY_MAX are arbitrary, since curses hands out such numbers at run time:
// those keys must be known by name. The 5 at the end of kLFT5 marks Ctrl; kLFT3, the same arrow
// with Alt, has no DOS key here.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFromCodeTest,
    ::testing::Values(
        CodeCase{KEY_F(1), "KEY_F(1)", Ext(59)}, CodeCase{KEY_F(5), "KEY_F(5)", Ext(63)},
        CodeCase{KEY_F(10), "KEY_F(10)", Ext(68)}, CodeCase{KEY_F(11), "KEY_F(11)", std::nullopt},
        CodeCase{KEY_F(13), "KEY_F(13)", std::nullopt},  // Shift-F1
        CodeCase{KEY_UP, "", Ext(72)}, CodeCase{KEY_DOWN, "", Ext(80)},
        CodeCase{KEY_LEFT, "", Ext(75)}, CodeCase{KEY_RIGHT, "", Ext(77)},
        CodeCase{KEY_HOME, "", Ext(71)}, CodeCase{KEY_END, "", Ext(79)},
        CodeCase{KEY_IC, "", Ext(82)}, CodeCase{KEY_DC, "", Ext(83)},
        CodeCase{KEY_PPAGE, "", Ext(73)}, CodeCase{KEY_NPAGE, "", Ext(81)},
        CodeCase{KEY_BTAB, "", Ext(15)}, CodeCase{KEY_BACKSPACE, "", Chr(8)},
        CodeCase{KEY_ENTER, "", Chr(13)}, CodeCase{KEY_A1, "", Ext(71)},
        CodeCase{KEY_C3, "", Ext(81)}, CodeCase{KEY_FIND, "", Ext(71)},
        CodeCase{KEY_SELECT, "", Ext(79)}, CodeCase{KEY_MAX + 20, "kLFT5", Ext(115)},
        CodeCase{KEY_MAX + 21, "kRIT5", Ext(116)}, CodeCase{KEY_MAX + 22, "kEND5", Ext(117)},
        CodeCase{KEY_MAX + 23, "kLFT3", std::nullopt},
        CodeCase{KEY_RESIZE, "KEY_RESIZE", std::nullopt}),
    CodeName);

// Esc directly before a key code means Alt with that key, which gives nothing. The second arrow
// shows that the Esc is used up by the first and does not swallow more.
TEST(KeyDecoder, EscBeforeARecognisedKeyDropsBoth) {
  pc::KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.Char(0x1B, keys);
  decoder.KeyCode(KEY_LEFT, "KEY_LEFT", keys);
  decoder.KeyCode(KEY_RIGHT, "KEY_RIGHT", keys);
  decoder.Idle(keys);
  EXPECT_EQ(keys, (std::vector<Key>{Ext(scan::kRight)}));
}

// The key code discards the pending "[1;" and is still decoded itself. The a afterwards shows that
// no part of the sequence is left over, as it would otherwise be taken for its final byte.
TEST(KeyDecoder, RecognisedKeyEndsAnUnfinishedSequence) {
  pc::KeyDecoder decoder;
  std::vector<Key> keys;
  for (char c : std::string("\x1b[1;")) decoder.Char(static_cast<unsigned char>(c), keys);
  decoder.KeyCode(KEY_F(2), "KEY_F(2)", keys);
  decoder.Char('a', keys);
  decoder.Idle(keys);
  EXPECT_EQ(keys, (std::vector<Key>{Ext(scan::F(2)), Chr('a')}));
}

}  // namespace
}  // namespace vep
