#include <optional>
#include <string>

#include "ui/entry_field.h"
#include "ui/line_editor.h"

namespace vep::ui {

namespace {

// Waits for Y or N or a key that ends the question; the answer changes only
// with Y or N.
Exit AwaitAnswer(Run& run, std::string& answer) {
  for (;;) {
    SelectFieldColours(run);
    std::optional<pc::Key> key = PollKey(run);
    if (!key) continue;
    if (key->Is('Y') || key->Is('y') || key->Is('N') || key->Is('n')) {
      answer.assign(1, key->Is('Y') || key->Is('y') ? 'Y' : 'N');
      run.screen().Print(answer);
      return Exit::Accept;
    }
    if (key->IsScan(pc::scan::kRight)) return Exit::Accept;
    if (key->IsScan(pc::scan::kLeft)) return Exit::Back;
    if (std::optional<Exit> exit = ExitFor(*key)) return *exit;
  }
}

}  // namespace

void AskYesNo(Run& run, std::string& answer) {
  pc::TextScreen& screen = run.screen();
  UseFieldColours(run);
  run.entry.EntryExit = Exit::Accept;
  screen.Print(answer.empty() ? std::string(" ") : answer);
  MoveCursor(screen, -1);
  screen.ShowCursor(true);
  run.entry.EntryExit = AwaitAnswer(run, answer);
  EndEntry(run);
}

}  // namespace vep::ui
