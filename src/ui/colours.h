#pragma once

#include "run/run.h"

namespace vep::ui {

struct Colours {
  int fg;
  int bg;
};

// Selects the monochrome pair when the display mode is Mono, the colour pair
// otherwise.
inline void SelectScheme(Run& run, Colours mono, Colours colour) {
  Colours c = run.settings.Mono() ? mono : colour;
  run.screen().Color(c.fg, c.bg);
}

// Selects the colours of entry fields and menus, FieldFg on FieldBg.
inline void SelectFieldColours(Run& run) {
  run.screen().Color(run.entry.FieldFg, run.entry.FieldBg);
}

// Selects the colours of dialog text, DialogFg on DialogBg.
inline void SelectDialogColours(Run& run) {
  run.screen().Color(run.entry.DialogFg, run.entry.DialogBg);
}

// A text at its place on the screen, for the code that writes it and the code
// that reads it back.
struct ScreenText {
  int row;
  int col;
  std::string_view text;
};

// Writes text at a place in the current colours, without a line break.
inline void PrintAt(Run& run, int row, int col, std::string_view text) {
  run.screen().Locate(row, col);
  run.screen().Print(text);
}

// Writes text at a place in the current colours, with a line break.
inline void PrintLineAt(Run& run, int row, int col, std::string_view text) {
  run.screen().Locate(row, col);
  run.screen().PrintLine(text);
}

inline void PrintAt(Run& run, const ScreenText& at) { PrintAt(run, at.row, at.col, at.text); }
inline void PrintLineAt(Run& run, const ScreenText& at) {
  PrintLineAt(run, at.row, at.col, at.text);
}

}  // namespace vep::ui
