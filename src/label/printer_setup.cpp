#include "label/printer_setup.h"

#include <string>

#include "label/printer_output.h"
#include "run/printer_tables.h"

namespace vep::label {

namespace {

std::uint8_t PageLengthFor(int label_size) {
  switch (label_size) {
    case 1:
    case 2:
      return 16;
    case 3:
      return 23;
    default:
      return 24;
  }
}

}  // namespace

void SetUpPrinter(Run& run) {
  run.settings.PageLengthByte = PageLengthFor(run.settings.LabelSize);
  SendCode(run, ResetPrinter);
  SendCode(run, LineSpacingEighth);
  SendCode(run, PageLengthLines, run.settings.PageLengthByte);
  const PrinterCodeIndex feed = run.job.first_setup ? LineSpacing12 : LineSpacing2;
  Send(run, run.tables.PrinterCode[static_cast<std::size_t>(feed)] + "\r\n");
}

}  // namespace vep::label
