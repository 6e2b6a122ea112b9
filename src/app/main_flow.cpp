/*
 * Runs the outer loop between the size menu and the drive menu, where each state's function
 * returns the next state. Size saves the screen in run.StartScreen, which Drive and BackToSize put
 * back, so Size has to run first. The loop has no exit of its own.
 */
#include "app/main_flow.h"

#include <string>

#include "app/function_keys.h"
#include "app/menus.h"
#include "app/quit_program.h"
#include "app/title_panel.h"
#include "label/colour_setup.h"
#include "label/printer_setup.h"
#include "ui/colours.h"
#include "ui/help_screens.h"
#include "ui/toolkit.h"

namespace vep::app {

namespace {

enum class State { kSize, kDrive };

void SaveWholeScreen(Run& run, ScreenBuffer& buffer) { ui::ScrnSave(run, 1, 1, 25, 80, buffer); }

State Size(Run& run) {
  if (SizeMenu(run) == 0) QuitProgram(run);
  ui::PrintLineAt(run, 6, 36, "Turn printer ON");
  label::SetUpPrinter(run);
  // Saved with the printer prompt on it, so the prompt returns each time Drive restores the
  // screen.
  SaveWholeScreen(run, run.StartScreen);
  return State::kDrive;
}

State BackToSize(Run& run) {
  ui::ScrnRest(run, 1, 1, 25, 80, run.StartScreen);
  SelectPanelColours(run);
  ui::PrintLineAt(run, 4, 12, std::string(23, ' '));
  ui::PrintLineAt(run, 5, 12, std::string(23, ' '));
  run.job.first_setup = false;
  // Wipes "Turn printer ON", which is 15 characters long and part of the restored screen.
  ui::PrintLineAt(run, 6, 36, std::string(15, ' '));
  return State::kSize;
}

State Drive(Run& run) {
  // Each pass through the drive menu starts with empty notes.
  run.notes = {};
  run.screen().Locate(1, 1);
  run.screen().ShowCursor(false);
  run.HelpTopic = kHelpTitle;
  ui::ScrnRest(run, 1, 1, 25, 80, run.StartScreen);
  switch (DriveMenu(run)) {
    case 0:
      return BackToSize(run);
    case kDriveA:
    case kDriveB:
      DisableKey(run, kSortKey);
      return State::kDrive;
    case kProgramInformation:
      ui::ShowProgramInfo(run);
      return State::kDrive;
    case kSpecialSetups:
      label::SpecialSetups(run);
      return State::kDrive;
    default:
      return State::kDrive;
  }
}

}  // namespace

void MainFlow(Run& run) {
  State state = State::kSize;
  for (;;) {
    switch (state) {
      case State::kSize:
        state = Size(run);
        break;
      case State::kDrive:
        state = Drive(run);
        break;
    }
  }
}

}  // namespace vep::app
