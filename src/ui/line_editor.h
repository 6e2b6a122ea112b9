#pragma once

#include <string>

#include "run/run.h"

namespace vep::ui {

// The field-entry routines. Each works at the cursor, which the caller has put
// on the field's first cell; reads FieldWidth (not AskYesNo), FieldFg and
// FieldBg; and reports how the entry ended in EntryExit.

// Puts the cursor on a field's first cell, the place the entry is drawn from
// and that the help key puts the cursor back to: every field starts so.
inline void EnterAt(Run& run, int row, int col) {
  run.entry.ResumeRow = row;
  run.entry.ResumeColumn = col;
  run.screen().Locate(row, col);
}

// Edits a one-line text of CP437 bytes in a field of FieldWidth cells. A text
// wider than the field is left alone and nothing is drawn.
void EditField(Run& run, std::string& text);

// Edits a whole number, right-aligned in FieldWidth cells, sign included.
// Digits come in from the right while the field is untouched. A number too
// wide for the field is left alone and nothing is drawn.
void EditNumber(Run& run, double& value);

// Takes a one-key Y or N answer; the answer passed in is the default.
void AskYesNo(Run& run, std::string& answer);

}  // namespace vep::ui
