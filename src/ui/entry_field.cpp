/*
 * Carries what the field editors have in common: colours, cursor moves relative to the current
 * cell, a poll that idles when no key waits, and the keys that end an entry.
 */
#include "ui/entry_field.h"

#include <algorithm>

namespace vep::ui {

namespace {
constexpr int kCells = pc::TextScreen::kRows * pc::TextScreen::kCols;
}

void UseFieldColours(Run& run) {
  // Both at 0 would be black on black. The 7 is stored in run.entry, so it also holds for later
  // entries.
  if (run.entry.FieldFg == 0 && run.entry.FieldBg == 0) run.entry.FieldFg = 7;
  SelectFieldColours(run);
}

void MoveCursor(pc::TextScreen& screen, int cells) {
  constexpr int kCols = pc::TextScreen::kCols;
  // The screen is treated as one run of cells counted from 0: one cell on from row 1, column 80 is
  // index 80, which is row 2, column 1.
  const int index = (screen.Row() - 1) * kCols + (screen.Column() - 1) + cells;
  // A move past either end of the screen stops at its first or last cell.
  const int cell = std::clamp(index, 0, kCells - 1);
  screen.Locate(cell / kCols + 1, cell % kCols + 1);
}

void PutChar(pc::TextScreen& screen, std::uint8_t ch) {
  const char c = static_cast<char>(ch);
  screen.Print(std::string_view(&c, 1));
}

std::optional<pc::Key> PollKey(Run& run) {
  std::optional<pc::Key> key = run.pc.keyboard().Poll();
  if (!key) run.pc.Idle();
  return key;
}

std::optional<Exit> ExitFor(pc::Key key) {
  if (key.Is(pc::chr::kEnter) || key.Is(pc::chr::kTab) || key.IsScan(pc::scan::kDown)) {
    return Exit::Accept;
  }
  if (key.Is(pc::chr::kEsc)) return Exit::Escape;
  if (key.IsScan(pc::scan::kUp) || key.IsScan(pc::scan::kShiftTab)) return Exit::Back;
  return std::nullopt;
}

void EndEntry(Run& run) {
  run.screen().Color(7, 0);
  run.screen().ShowCursor(false);
}

}  // namespace vep::ui
