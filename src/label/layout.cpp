/*
 * Turns the chosen printer type, label size and style into the line counts that the label blocks
 * print by, and sets the label's starting texts. SelectLayout has to run again after any of those
 * three settings changes, or the blocks and the status line keep the old counts.
 */
#include <string>

#include "label/composition.h"
#include "run/printer_tables.h"

namespace vep::label {

namespace {

// A count as BASIC's STR$ writes it: a leading blank for the sign.
std::string Count(int n) { return " " + std::to_string(n); }

std::string StatusLine(int style, const LabelLayout& layout) {
  std::string notes = Count(layout.note_lines);
  std::string files = Count(layout.max_files);
  switch (style) {
    case 1:
      return "Printing Logo +" + notes + " lines of Notes +" + files + " files (max)";
    case 2:
      return "Printing Large Logo +" + notes + " lines of Notes (max)";
    case 3:
      return "Printing Logo +" + files + " files (max)";
    case 4:
      return "Printing" + notes + " lines of Notes +" + files + " files (max)";
    case 5:
      return "Printing" + files + " files (max)";
    // Style 6 ends here, as would any number outside 1 to 5.
    default:
      return "Printing Notes only";
  }
}

}  // namespace

void SelectLayout(Run& run) {
  const Settings& s = run.settings;
  const Tables& t = run.tables;
  auto row = static_cast<std::size_t>(LayoutRow(s.PrinterType, s.LabelSize));
  auto style = static_cast<std::size_t>(s.LabelStyle);
  LabelLayout& layout = run.layout;
  // The tables are read with at(), so a row or style outside them throws instead of giving a wrong
  // count.
  layout.logo_lines = t.LogoLineCount.at(row).at(style);
  layout.note_lines = t.NoteLineCount.at(row).at(style);
  layout.file_rows = t.FileRowCount.at(row).at(style);
  // Each row holds three files: 14 rows give 42.
  layout.max_files = 3 * layout.file_rows;
  layout.spacer_lines = t.SpacerLineCount.at(static_cast<std::size_t>(s.PrinterType))
                            .at(static_cast<std::size_t>(s.LabelSize));
  run.label.status_line = StatusLine(s.LabelStyle, layout);
}

void InitLabelContent(Run& run, const std::string& volume_field) {
  run.label.title = VolumeTitle(volume_field);
  // Needs the notes loaded; a shorter line gives a shorter code, which SummaryLines pads.
  run.label.library_code = run.notes[10].substr(0, 6);
}

}  // namespace vep::label
