#include "disk/survey.h"

#include "disk/disk_walk.h"
#include "disk/survey_data.h"
#include "disk/survey_observers.h"
#include "text/print_using.h"
#include "ui/colours.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::disk {

namespace {

void Message(Run& run, int row, int col, std::string_view text) {
  run.screen().Color(4, 3);
  ui::PrintLineAt(run, row, col, text);
}

// The survey as the program shows it: messages, tones and pauses at each
// step, the totals. It only shows: SurveyData has built what it shows.
class ScreenSurvey : public SurveyObserver {
 public:
  explicit ScreenSurvey(Run& run) : run_(run) {}

  void Starting() override;
  void TooDeep() override;
  bool FileFound(const SurveyResult& result, const SurveyedFile& file) override;
  bool FilesListed(const SurveyResult& result) override;
  bool Walked(const SurveyResult& result) override;
  void AtRoot() override;
  void Counted(const SurveyResult& result) override;
  void Measured(const SurveyResult& result) override;

 private:
  // Takes one waiting key: whether it is Esc, which ends the program.
  bool EscTyped();
  void BlankDisk();

  Run& run_;
};

void ScreenSurvey::Starting() {
  run_.screen().Color(14, 1);
  ui::PrintAt(run_, 25, 31, "Press F10 to Quit");
  Message(run_, 6, 48, "Searching Disk");
  ui::PromptBeep(run_);
}

void ScreenSurvey::TooDeep() { run_.screen().PrintLine("Too many levels"); }

bool ScreenSurvey::EscTyped() {
  std::optional<pc::Key> key = run_.pc.keyboard().Poll();
  return key && key->Is(pc::chr::kEsc);
}

// A key typed meanwhile is taken after each file: Esc ends the program.
bool ScreenSurvey::FileFound(const SurveyResult&, const SurveyedFile&) { return !EscTyped(); }

// And in each directory, also in a tree of empty directories.
bool ScreenSurvey::FilesListed(const SurveyResult&) { return !EscTyped(); }

void ScreenSurvey::BlankDisk() {
  run_.pc.speaker().Sound(250, 2);
  Message(run_, 15, 23, kBlankDiskMessage);
  Message(run_, 16, 24, "Any key will restart this program");
  ui::AnswersOf(run_).BlankDisk(run_);
}

bool ScreenSurvey::Walked(const SurveyResult& result) {
  if (result.Blank()) {
    BlankDisk();
    return false;
  }
  if (run_.settings.SortFiles) {
    Message(run_, 8, 48, "Sorting Files");
  } else {
    Message(run_, 8, 48, "Files left unsorted");
  }
  ui::PromptBeep(run_);

  Message(run_, 10, 48, "Arranging Files");
  ui::PromptBeep(run_);
  Message(run_, 12, 48, run_.settings.StackFiles ? "Stacking Files" : "Files Not Stacked");
  ui::PromptBeep(run_);
  return true;
}

void ScreenSurvey::AtRoot() {
  ui::PrintLineAt(run_, 14, 48,
                  run_.summary.notes_found ? "Reading Disk Notes" : "No Notes on Disk");
  ui::PromptBeep(run_);
  run_.pc.Pause(1.0);
}

void ScreenSurvey::Counted(const SurveyResult&) {
  run_.screen().Color(0, 3);
  const Totals counts = TotalsText(run_.summary);
  ui::PrintLineAt(run_, 13, 17, counts.files);
  ui::PrintLineAt(run_, 14, 19, counts.directories);
}

void ScreenSurvey::Measured(const SurveyResult&) {
  const Totals bytes = TotalsText(run_.summary);
  ui::PrintLineAt(run_, 15, 11, bytes.bytes_free);
  ui::PrintLineAt(run_, 16, 11, bytes.total_bytes);
  run_.screen().Locate(18, 31);
  ui::PromptBeep(run_);
  run_.pc.Pause(1.0);
}

}  // namespace

Totals TotalsText(const DiskSummary& summary) {
  return Totals{
      text::PrintUsing("#,### File(s) Found", {double(summary.file_count)}),
      text::PrintUsing("### Directories Found", {double(summary.directory_count)}),
      text::PrintUsing(" ##,###,### Disk Bytes Free ", {double(summary.bytes_free)}),
      text::PrintUsing(" ##,###,### Total Disk Space ", {double(summary.total_bytes)}),
  };
}

void SurveyDisk(Run& run) {
  SurveyData data(run);
  ScreenSurvey screen(run);
  // The watcher hears of each step before the screen waits for a key in it.
  SurveyObservers observers{&data, run.survey_watcher, &screen};
  switch (WalkDisk(run, run.settings.DriveSpec, observers).end) {
    case WalkEnd::kStoppedInWalk:
      throw ProgramEnd{};
    case WalkEnd::kStoppedWhenWalked:
      throw RestartRequest{.blank_disk = true};
    case WalkEnd::kComplete:
      break;
  }
}

}  // namespace vep::disk
