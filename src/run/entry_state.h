#pragma once

#include <array>
#include <cstdint>

namespace vep {

// How the last entry ended.
enum class Exit { Accept = 0, Back = 1, Escape = 2 };

// The values the screen routines and entry routines share.
struct EntryState {
  Exit EntryExit = Exit::Accept;
  int FieldFg = 0;
  int FieldBg = 0;
  int ResumeRow = 1;
  int ResumeColumn = 1;
  int MenuWidth = 0;
  int BoxTop = 1;
  int BoxLeft = 1;
  int BoxWidth = 2;
  int BoxHeight = 2;
  int FieldWidth = 0;
  int DialogFg = 0;
  int DialogBg = 0;
};

// A saved screen: 16-bit cells, character in the low byte, attribute in the
// high byte, row by row.
using ScreenBuffer = std::array<std::uint16_t, 25 * 80>;

}  // namespace vep
