#include "label/composition.h"
#include "label/label_blocks.h"
#include "label/printer_output.h"
#include "run/printer_tables.h"

namespace vep::label {

namespace {

// The rule under the summary of a flat label is always the line character.
constexpr std::uint8_t kFlatRule = 196;

}  // namespace

// Size 1: title and summary at the top, then logo, notes and files, all
// condensed; only the title is full height.
bool PrintFlatLabel(Run& run, const AbortCheck& check_abort) {
  const int style = run.settings.LabelStyle;
  TextMode(run);
  SendCode(run, ScriptOff);
  SendCode(run, CondensedOn);
  LineEnds(run, 1);
  TitleLine(run);
  TextMode(run);
  SummaryBlock(run);
  if (style != 5) RuleLine(run, kFlatRule);
  LogoMode(run);
  LogoBlock(run);
  SendCode(run, LineSpacing18);
  if (style == 1 || style == 2) LineEnds(run, 1);
  if (style == 6) LineEnds(run, 3);
  NotesBlock(run);
  FileBlock(run);
  SendCode(run, FormFeed);
  LineEnds(run, 1);
  return check_abort();
}

}  // namespace vep::label
