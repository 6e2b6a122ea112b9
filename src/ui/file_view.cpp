/*
 * Paints a full-screen page showing how far down each label style reaches beside the file rows the
 * label would carry, waits for a key, then puts the screen back from SurveyScreen. That buffer
 * must already hold the screen to return to, since nothing is saved here.
 */
#include "run/printer_tables.h"
#include "ui/colours.h"
#include "ui/help_screens.h"
#include "ui/toolkit.h"

namespace vep::ui {

void ShowFileView(Run& run) {
  SelectScheme(run, {7, 0}, {1, 3});
  run.screen().Cls();
  struct Mark {
    int style;
    int col;
    const char* text;
  };
  static constexpr Mark kMarks[] = {
      {1, 6, "Logo, Notes & Files_________"},
      {3, 9, "Logo and Files___________"},
      {4, 12, "Notes and Files_______"},
      {5, 15, "Files only_________"},
  };
  const int row = LayoutRow(run.settings.PrinterType, run.settings.LabelSize);
  for (const Mark& m : kMarks) {
    int at =
        run.tables.FileRowCount[static_cast<std::size_t>(row)][static_cast<std::size_t>(m.style)];
    // A count outside 1 to 25 has no screen row, so that style gets no mark.
    if (at >= 1 && at <= 25) PrintAt(run, at, m.col, m.text);
  }
  PrintAt(run, 25, 33, "PRESS any Key");
  run.screen().Color(7, 1);
  PrintAt(run, 1, 6, " Files shown on the Label: ");
  run.screen().Color(0, 7);
  for (int r = 1; r <= 24; ++r) {
    std::string text = run.file_rows[static_cast<std::size_t>(r)];
    // Pads or cuts to 42 cells, so each row fills columns 35 to 76.
    text.resize(42, ' ');
    PrintAt(run, r, 35, text);
  }
  run.pc.WaitKey();
  run.screen().Color(0, 3);
  ScrnRest(run, 1, 1, 25, 80, run.SurveyScreen);
}

}  // namespace vep::ui
