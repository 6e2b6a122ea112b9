#include "disk/dos_services.h"
#include "disk/notes.h"

namespace vep::disk {

bool ReadDiskNotes(Run& run) {
  if (!FileExists(run, "Thisdisk.txt")) return false;
  // A file that will not open leaves every item empty.
  if (std::optional<std::string> bytes = run.pc.dos().ReadFile("THISDISK.TXT")) {
    text::TextFile file(*bytes);
    ReadNoteFields(file, run.notes);
  }
  return true;
}

}  // namespace vep::disk
