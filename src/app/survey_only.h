#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "pc/pc.h"
#include "run/run.h"

namespace vep::app {

// The keys of a PC that nobody types at: none ever comes. The survey alone
// asks nothing, so a wait for a key is a fault of the program, thrown as
// std::logic_error instead of waiting for ever.
class NoKeys : public pc::KeySource {
 public:
  void Pump(std::vector<pc::Key>&) override {}
  void Idle() override { throw std::logic_error("the survey waits for a key nobody types"); }
};

// A PC for the survey alone: no screen, keys, sound or printer, and a virtual
// clock, so the survey's pauses cost nothing.
class HeadlessPc {
 public:
  HeadlessPc(const std::string& drive_a, const std::string& drive_b);

  pc::Pc& pc() { return *pc_; }
  // Surveys drive 'A' or 'B' into run, a run on this PC, as the program does,
  // without the screen; keep_files keeps every file and directory found (for
  // a catalogue).
  // False when the drive holds nothing, has no diskette or cannot be read.
  bool Survey(Run& run, char drive, bool keep_files = false);
  // What the last survey found.
  const SurveyResult& Result() const { return result_; }
  // The files and directories the last survey kept, in walk order; none are
  // left here.
  std::vector<SurveyedFile> TakeFiles() { return std::move(files_); }

 private:
  pc::VirtualClock clock_;
  NoKeys keys_;
  pc::NullDisplay display_;
  pc::SilentSpeaker sound_;
  std::unique_ptr<pc::Pc> pc_;
  SurveyResult result_;
  std::vector<SurveyedFile> files_;
};

// What --survey prints after a survey: the volume label, the totals and the
// file rows that hold names, in UTF-8.
std::string SurveyReport(Run& run);

// vep --survey: surveys drive 'A' or 'B' of the options, the command tail's
// file letters and rules applied, and prints the report or the catalogue of
// --format on standard output; the exit status (1 when the drive holds
// nothing or cannot be read).
int SurveyOnly(const Options& options, char drive);

}  // namespace vep::app
