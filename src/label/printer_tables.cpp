/*
 * Fills the given tables from constant arrays: the printer codes become strings of their own, the
 * four layout tables are assigned whole.
 */
#include "label/printer_tables.h"

namespace vep::label {

void LoadPrinterTables(Tables& tables) {
  for (std::size_t i = 0; i < kPrinterCode.size(); ++i) {
    tables.PrinterCode[i] = std::string(kPrinterCode[i]);
  }
  tables.LogoLineCount = kLogoLineCount;
  tables.NoteLineCount = kNoteLineCount;
  tables.FileRowCount = kFileRowCount;
  tables.SpacerLineCount = kSpacerLineCount;
}

}  // namespace vep::label
