#include "label/composition.h"
#include "label/label_blocks.h"
#include "label/printer_output.h"
#include "run/printer_tables.h"

namespace vep::label {

// Sizes 2 to 4: logo at the top, the title on the spine edge, the summary at
// the bottom. All of it condensed until the summary ends.
bool PrintWrapLabel(Run& run, const AbortCheck& check_abort) {
  const int style = run.settings.LabelStyle;
  const int spacers = run.layout.spacer_lines;
  LogoMode(run);
  LineEnds(run, 2);
  LogoBlock(run);
  if (style == 1 || style == 2) LineEnds(run, 1);
  TextMode(run);
  if (style == 6) {
    SendText(run, "-");
    LineEnds(run, spacers);
  }
  NotesBlock(run);
  if (style == 2) LineEnds(run, 2);
  if (style == 6) LineEnds(run, spacers - 1);
  FileBlock(run);
  LineEnds(run, 1);
  if (run.settings.LabelSize == 2) TextMode(run);
  EdgeLine(run);
  RuleLine(run, run.settings.RuleChar);
  SendCode(run, ScriptOff);
  LineEnds(run, 1);
  TitleLine(run);
  TextMode(run);
  SummaryBlock(run);
  SendCode(run, FormFeed);
  LineEnds(run, 1);
  return check_abort();
}

}  // namespace vep::label
