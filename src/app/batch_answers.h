#pragma once

#include <vector>

#include "app/options.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "run/answers.h"

namespace vep::app {

// Thrown at a step boundary once SIGINT, SIGTERM or SIGHUP asks the batch to
// end: the part stops there, and the batch reports what it did.
struct BatchEnd {
  int signal;
};

// What the batch's answers report as the program goes, and the one thing they ask.
class BatchListener {
 public:
  virtual ~BatchListener() = default;
  // The labels of the diskette in A: are printed: this many, their file
  // block naming files_shown files; lists_files is false for a style without one.
  virtual void Printed(int labels, int files_shown, bool lists_files) = 0;
  // Puts the next diskette in A:; false when none is left.
  virtual bool InsertNext() = 0;
};

// The answers of a user who takes every default but where the batch's
// choices say otherwise: the menus, the copies, the master disk, the
// more-labels questions, and the blank disk, after which the next disk is
// put in or the program quits.
class BatchAnswers : public Answers {
 public:
  BatchAnswers(const BatchChoices& choices, BatchListener& listener)
      : choices_(choices), listener_(listener) {}

  void Size(Run& run, int& size) override;
  void Drive(Run& run, int& drive) override;
  void Style(Run& run, int& style) override;
  void Title(Run& run, std::string& title) override;
  void Code(Run& run, std::string& code) override;
  void Confirm(Run& run, std::string& answer) override;
  void Note(Run& run, std::string& note) override;
  void Copies(Run& run, double& copies) override;
  void Master(Run& run, std::string& answer) override;
  void PrinterReady(Run& run) override;
  void SameDisk(Run& run, std::string& answer) override;
  void DifferentDisk(Run& run, std::string& answer) override;
  void BlankDisk(Run& run) override;
  void LeaveProgram(Run& run) override;

 private:
  BatchChoices choices_;
  BatchListener& listener_;
};

// The keyboard of a batch, where no key ever comes: every question goes to
// BatchAnswers, so a wait for a key is a fault of the program, thrown as
// std::logic_error. Throws BatchEnd once an end signal has come. A pause
// passes on the part's clock at once, as it would with a keyboard that
// blocks, instead of slice by slice.
class BatchKeys : public pc::KeySource {
 public:
  explicit BatchKeys(pc::Clock& clock) : clock_(clock) {}
  void Pump(std::vector<pc::Key>& keys) override;
  void Idle() override;
  bool Await(double seconds) override;

 private:
  pc::Clock& clock_;
};

}  // namespace vep::app
