#include "label/printer_setup.h"

#include <string>

#include "label/printer_output.h"
#include "run/printer_tables.h"

namespace vep::label {

void SetUpPrinter(Run& run) {
  run.settings.PageLengthByte = PageLengthFor(run.settings.LabelSize);
  // The page length makes the top of form where the paper stands, so these
  // codes carry no line end: one would feed a 1/8 in. line past it.
  SendCode(run, ResetPrinter);
  SendCode(run, LineSpacingEighth);
  SendCode(run, PageLengthLines, run.settings.PageLengthByte);
  // The line end is the small feed itself, so it goes in one write with its
  // spacing: a printer that refuses the spacing drops the feed too, rather
  // than feed it at 1/8 in.
  const PrinterCodeIndex feed = run.job.FirstSetup ? LineSpacing12 : LineSpacing2;
  Send(run, run.tables.PrinterCode[static_cast<std::size_t>(feed)] + "\r\n");
}

}  // namespace vep::label
