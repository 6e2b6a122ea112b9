/*
 * Runs the dialogue as a state machine: Next() calls the function for the current state, which
 * does its step and returns the state to go to. The usual path is size, drive, style, title,
 * notes, print and more, with Esc leading back from several of them. What was chosen or typed
 * lives in Run, not in the state. Two saved images, StartScreen and SurveyScreen, let a step back
 * redraw what lay beneath a later screen.
 */
#include "program/main_flow.h"

#include <string>

#include "disk/dos_services.h"
#include "disk/survey.h"
#include "label/colour_setup.h"
#include "label/composition.h"
#include "label/print_job.h"
#include "label/printer_setup.h"
#include "program/function_keys.h"
#include "program/menus.h"
#include "program/more_labels.h"
#include "program/quit_program.h"
#include "program/title_panel.h"
#include "ui/colours.h"
#include "ui/dialogs.h"
#include "ui/help_screens.h"
#include "ui/toolkit.h"

namespace vep::program {

namespace {

enum class State { kSize, kDrive, kStyle, kTitle, kNotes, kPrint, kMore };

void SaveWholeScreen(Run& run, ScreenBuffer& buffer) { ui::ScrnSave(run, 1, 1, 25, 80, buffer); }
void RestoreWholeScreen(Run& run, const ScreenBuffer& buffer) {
  ui::ScrnRest(run, 1, 1, 25, 80, buffer);
}

State Size(Run& run) {
  if (SizeMenu(run) == 0) QuitProgram(run);
  ui::PrintLineAt(run, 6, 36, "Turn printer ON");
  label::SetUpPrinter(run);
  // Saved once the printer is set up, because Drive() puts this image back on each visit to clear
  // whatever was drawn since.
  SaveWholeScreen(run, run.StartScreen);
  return State::kDrive;
}

State BackToSize(Run& run) {
  RestoreWholeScreen(run, run.StartScreen);
  SelectPanelColours(run);
  ui::PrintLineAt(run, 4, 12, std::string(23, ' '));
  ui::PrintLineAt(run, 5, 12, std::string(23, ' '));
  run.job.FirstSetup = false;
  // Fifteen blanks, the length of "Turn printer ON", wipe the text that Size() put here.
  ui::PrintLineAt(run, 6, 36, std::string(15, ' '));
  return State::kSize;
}

State Survey(Run& run, int drive) {
  run.settings.DriveSpec = drive == kDriveA ? "A:*.*" : "B:*.*";
  // Turned off before the survey so that ToggleSort() cannot change SortFiles partway through it.
  DisableKey(run, kSortKey);
  run.screen().Locate(1, 1);
  disk::SurveyDisk(run);
  // Title() restores this image on Esc, so going back to the style menu needs no second survey.
  SaveWholeScreen(run, run.SurveyScreen);
  return State::kStyle;
}

State Drive(Run& run) {
  // Each visit drops the earlier notes; more labels for the same disk go straight to Print() and
  // pass this by.
  run.notes = {};
  run.screen().Locate(1, 1);
  run.screen().ShowCursor(false);
  run.HelpTopic = kHelpTitle;
  RestoreWholeScreen(run, run.StartScreen);
  switch (const int choice = DriveMenu(run)) {
    case 0:
      return BackToSize(run);
    case kDriveA:
    case kDriveB:
      return Survey(run, choice);
    case kProgramInformation:
      ui::ShowProgramInfo(run);
      return State::kDrive;
    default:
      label::SpecialSetups(run);
      return State::kDrive;
  }
}

// The title starts from the disk's volume label, 12 blanks when it has none.
void PrepareLabel(Run& run) {
  label::SelectLayout(run);
  run.entry.FieldFg = 0;
  run.entry.FieldBg = 3;
  // The help key works from here on; Title() on Esc, AskMoreLabels() when it leaves the disk, and
  // QuitProgram() disable it again.
  ArmKey(run, kHelpKey, [&run] { ui::ShowContextHelp(run); });
  EnableKey(run, kHelpKey);
  std::string volume(12, ' ');
  disk::GetVol(run, run.settings.DriveSpec, volume);
  run.summary.volume_label = VolumeTitle(volume);
  label::InitLabelContent(run, volume);
}

State Style(Run& run) {
  const int style = StyleMenu(run);
  if (style == 0) return State::kDrive;
  if (style == kViewFiles) {
    ui::ShowFileView(run);
    return State::kStyle;
  }
  PrepareLabel(run);
  return State::kTitle;
}

State Title(Run& run) {
  ui::TitleCodeDialog(run);
  if (run.entry.EntryExit == Exit::Escape) {
    DisableKey(run, kHelpKey);
    RestoreWholeScreen(run, run.SurveyScreen);
    return State::kStyle;
  }
  return State::kNotes;
}

State Notes(Run& run) {
  ui::NotesDialog(run);
  if (run.entry.EntryExit == Exit::Escape) {
    run.HelpTopic = kHelpTitle;
    return State::kTitle;
  }
  return State::kPrint;
}

State Print(Run& run) {
  run.HelpTopic = kHelpPrinting;
  switch (label::RunPrintJob(run)) {
    case label::JobResult::kBack:
      run.HelpTopic = kHelpNotes;
      return State::kNotes;
    case label::JobResult::kAborted:
      return State::kDrive;
    case label::JobResult::kPrinted:
      break;
  }
  return State::kMore;
}

State More(Run& run) {
  switch (AskMoreLabels(run)) {
    case MoreLabels::kSameDisk:
      // The count starts over for the new batch, which goes to Print() without the title and notes
      // dialogs.
      run.job.PrintedCount = 0;
      return State::kPrint;
    case MoreLabels::kDifferentDisk:
    case MoreLabels::kBack:
      return State::kDrive;
    case MoreLabels::kQuit:
      break;
  }
  QuitProgram(run);
}

State Next(Run& run, State state) {
  switch (state) {
    case State::kSize:
      return Size(run);
    case State::kDrive:
      return Drive(run);
    case State::kStyle:
      return Style(run);
    case State::kTitle:
      return Title(run);
    case State::kNotes:
      return Notes(run);
    case State::kPrint:
      return Print(run);
    case State::kMore:
      return More(run);
  }
  // Only a value outside the enumeration gets here, as each named state returns above.
  return State::kSize;
}

}  // namespace

void MainFlow(Run& run) {
  State state = State::kSize;
  // The loop has no exit of its own: a ProgramEnd or RestartRequest thrown from inside a step ends
  // it and is caught in RunProgram().
  for (;;) state = Next(run, state);
}

}  // namespace vep::program
