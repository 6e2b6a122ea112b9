#pragma once

#include <string>

#include "pc/pc.h"
#include "run/answers.h"
#include "run/disk_data.h"
#include "run/entry_state.h"
#include "run/label_data.h"
#include "run/settings.h"
#include "run/survey_result.h"
#include "run/tables.h"

namespace vep {

// All state of one run of the program. Start-up makes a fresh one; a restart
// throws it away. The PC under it lives on.
struct Run {
  Run(pc::Pc& the_pc, std::string tail) : pc(the_pc), command_tail(std::move(tail)) {}

  pc::Pc& pc;
  std::string command_tail;
  // A blank diskette restarted the program: the drive the tail presets found
  // nothing, so this run asks for the drive instead of looping on it.
  bool drive_preset_found_blank = false;

  Settings settings;
  int HelpTopic = 0;
  Tables tables;

  FileList file_list{};
  FileRows file_rows;
  DiskSummary summary;
  // Told of every survey besides the screen, when set.
  SurveyObserver* survey_watcher = nullptr;
  // Who answers the flow's questions; none: the user at the screen.
  Answers* answers = nullptr;
  NoteLines notes;
  LogoLines logo;

  LabelContent label;
  LabelLayout layout;
  PrintJob job;

  EntryState entry;
  ScreenBuffer StartScreen{};
  ScreenBuffer SurveyScreen{};
  ScreenBuffer HelpScreen{};

  pc::TextScreen& screen() { return pc.screen(); }
};

// Control flow that leaves the program's routines for good, caught in
// program::RunProgram: a restart builds a fresh Run, an end returns.
struct RestartRequest {
  bool blank_disk = false;  // the survey found nothing on the drive
};
struct ProgramEnd {};

}  // namespace vep
