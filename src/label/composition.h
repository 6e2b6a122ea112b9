#pragma once

#include <functional>
#include <string>

#include "run/run.h"

namespace vep::label {

// Looks up how much fits the label for the printer type, label size and
// label style 1 to 6 of the settings, and builds the status line.
void SelectLayout(Run& run);

// The starting title (from the 12-character volume label field) and library
// code (from note line 10).
void InitLabelContent(Run& run, const std::string& volume_field);

// The print job's check at the end of every label; true ends the job.
using AbortCheck = std::function<bool()>;

// One label of size 2 to 4, or of size 1, ending with a form feed and the
// abort check; returns what the check returned.
bool PrintWrapLabel(Run& run, const AbortCheck& check_abort);
bool PrintFlatLabel(Run& run, const AbortCheck& check_abort);

}  // namespace vep::label
