/*
 * Copies the constant printer codes and layout tables into a Tables object, turning each code's
 * view into an owned string.
 */
#include "run/printer_tables.h"

namespace vep {

void LoadPrinterCode(Tables& tables) {
  for (std::size_t i = 0; i < kPrinterCode.size(); ++i) {
    tables.PrinterCode[i] = std::string(kPrinterCode[i]);
  }
}

void LoadLayoutTables(Tables& tables) {
  tables.LogoLineCount = kLogoLineCount;
  tables.NoteLineCount = kNoteLineCount;
  tables.FileRowCount = kFileRowCount;
  tables.SpacerLineCount = kSpacerLineCount;
}

}  // namespace vep
