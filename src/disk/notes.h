#pragma once

#include "run/disk_data.h"
#include "run/run.h"
#include "text/text_field.h"

namespace vep::disk {

inline constexpr std::size_t kNoteWidth = 42;

// Note lines 1 to 11 from the fields of a notes file, each cut to 42
// characters. A line whose read fails keeps what it held.
void ReadNoteFields(text::TextFile& file, NoteLines& notes);

// Reads THISDISK.TXT of the current directory into the note lines: whether
// there is one (an ordinary file, not hidden or system).
bool ReadDiskNotes(Run& run);

}  // namespace vep::disk
