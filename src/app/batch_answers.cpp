/*
 * Stands in for the user in a batch. Menus and yes-or-no questions are answered from choices_,
 * text entries are left as they stand, and listener_ hears what was printed and supplies the next
 * diskette. BatchKeys leaves by an exception when a signal asks for the end or a key is waited
 * for.
 */
#include "app/batch_answers.h"

#include <cmath>
#include <stdexcept>

#include "label/label_blocks.h"
#include "program/menus.h"
#include "program/quit_program.h"
#include "terminal/terminal_restore.h"

namespace vep::app {

namespace {

// An entry left with Enter: the field or answer as it stands.
void Enter(Run& run) { run.entry.EntryExit = Exit::Accept; }

void Answer(Run& run, std::string& answer, bool yes) {
  answer = yes ? "Y" : "N";
  Enter(run);
}

}  // namespace

// The menus take the number alone; unlike the entries below, EntryExit is not set.
void BatchAnswers::Size(Run&, int& size) { size = choices_.size; }
void BatchAnswers::Drive(Run&, int& drive) { drive = program::kDriveA; }
void BatchAnswers::Style(Run&, int& style) { style = choices_.style; }

void BatchAnswers::Title(Run& run, std::string&) { Enter(run); }
void BatchAnswers::Code(Run& run, std::string&) { Enter(run); }
void BatchAnswers::Confirm(Run& run, std::string&) { Enter(run); }
void BatchAnswers::Note(Run& run, std::string&) { Enter(run); }

void BatchAnswers::Copies(Run& run, double& copies) {
  copies = choices_.copies;
  Enter(run);
}
void BatchAnswers::Master(Run& run, std::string& answer) { Answer(run, answer, choices_.master); }
void BatchAnswers::PrinterReady(Run&) {}

void BatchAnswers::SameDisk(Run& run, std::string& answer) {
  // Reported before the N, while run still holds this diskette's counts.
  listener_.Printed(run.job.PrintedCount, label::FilesShown(run), run.layout.file_rows > 0);
  Answer(run, answer, false);
}
void BatchAnswers::DifferentDisk(Run& run, std::string& answer) {
  // InsertNext changes the diskette as well as telling whether there was one, so it must be called
  // just once for each question.
  Answer(run, answer, listener_.InsertNext());
}

// Any key restarts the program, now on the next diskette; with none left the
// quit key ends it.
void BatchAnswers::BlankDisk(Run& run) {
  if (!listener_.InsertNext()) program::QuitProgram(run);
}
void BatchAnswers::LeaveProgram(Run&) {}

void BatchKeys::Pump(std::vector<pc::Key>&) {
  if (int sig = pc::EndSignal()) throw BatchEnd{sig};
}

void BatchKeys::Idle() {
  throw std::logic_error("the program waits for a key at a question the batch does not answer");
}

bool BatchKeys::Await(double seconds) {
  // An infinite or NaN wait has no length to pass on the clock.
  if (!std::isfinite(seconds)) return false;
  clock_.Sleep(seconds);
  return true;
}

}  // namespace vep::app
