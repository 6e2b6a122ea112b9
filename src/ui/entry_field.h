#pragma once

#include <cstdint>
#include <optional>

#include "pc/key.h"
#include "pc/text_screen.h"
#include "run/run.h"
#include "ui/colours.h"

namespace vep::ui {

// What the three entry routines share.

// Stores 7 into FieldFg when neither field colour was set, then selects them.
void UseFieldColours(Run& run);
// Moves the cursor by a number of cells from where it stands, the way writing
// moves it (past column 80 onto the next row).
void MoveCursor(pc::TextScreen& screen, int cells);
// Writes one character at the cursor.
void PutChar(pc::TextScreen& screen, std::uint8_t ch);
// Polls for a key; with none, idles one slice.
std::optional<pc::Key> PollKey(Run& run);
// Enter, Tab and Down accept; Esc escapes; Up and Shift-Tab go back.
std::optional<Exit> ExitFor(pc::Key key);
// The end of every entry: white on black, cursor hidden.
void EndEntry(Run& run);

}  // namespace vep::ui
