#include "disk/dos_services.h"
#include "disk/notes.h"
#include "ui/colours.h"
#include "ui/sound_prompts.h"

namespace vep::disk {

void ReadDiskNotes(Run& run) {
  if (!FileExists(run, "Thisdisk.txt")) {
    ui::PrintLineAt(run, 14, 48, "No Notes on Disk");
    ui::PromptBeep(run);
    return;
  }
  ui::PrintLineAt(run, 14, 48, "Reading Disk Notes");
  ui::PromptBeep(run);
  // A file that will not open leaves every item empty.
  if (std::optional<std::string> bytes = run.pc.dos().ReadFile("THISDISK.TXT")) {
    text::TextFile file(*bytes);
    ReadNoteFields(file, run.notes);
  }
}

}  // namespace vep::disk
