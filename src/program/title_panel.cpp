/*
 * Draws the start-up backdrop in layers, so the order of the calls matters: what is painted later
 * covers what lies under it.
 */
#include "program/title_panel.h"

#include "program/banner.h"
#include "ui/colours.h"
#include "ui/toolkit.h"

namespace vep::program {

void SelectPanelColours(Run& run) { ui::SelectScheme(run, {7, 0}, {0, 3}); }

void DrawTitlePanel(Run& run) {
  ui::PaintBox(run, 4, 9, 20, 69, 0);
  if (run.settings.Mono()) ui::PaintBox(run, 2, 9, 20, 73, 112);
  ui::PaintBox(run, 3, 11, 19, 71, 48);
  const Banner& banner = TitleBanner();
  ui::SelectScheme(run, {7, 0}, {9, 3});
  // Rows 8 to 11, which leaves row 12 for the caption.
  for (int i = 0; i < 4; ++i)
    ui::PrintLineAt(run, 8 + i, 42, banner.lines[static_cast<std::size_t>(i)]);
  ui::SelectScheme(run, {15, 0}, {0, 3});
  ui::PrintLineAt(run, 12, 42, banner.caption);
}

}  // namespace vep::program
