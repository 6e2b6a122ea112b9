#pragma once

#include "run/answers.h"
#include "run/run.h"

namespace vep::ui {

// The user answers at the screen, with the entry routines and key waits.
class ScreenAnswers : public Answers {
 public:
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
};

// The run's answers: the screen's when it has none of its own.
Answers& AnswersOf(Run& run);

}  // namespace vep::ui
