/*
 * Takes one text field per note line, counting from 1, so element 0 is never written.
 */
#include "disk/notes.h"

namespace vep::disk {

void ReadNoteFields(text::TextFile& file, NoteLines& notes) {
  for (int i = 1; i <= kNoteLines; ++i) {
    std::optional<std::string> field = text::ReadTextField(file);
    if (field) notes[static_cast<std::size_t>(i)] = field->substr(0, kNoteWidth);
  }
}

}  // namespace vep::disk
