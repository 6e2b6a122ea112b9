#pragma once

#include "run/run.h"

namespace vep::ui {

// Asks for the label's title and library code; EntryExit is Accept when both
// are settled, Escape to go back.
void TitleCodeDialog(Run& run);

// Offers each notes line of the label for editing; EntryExit is Accept after
// the last line, Escape when Esc was pressed in one.
void NotesDialog(Run& run);

}  // namespace vep::ui
