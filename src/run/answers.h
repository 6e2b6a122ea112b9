#pragma once

#include <string>

namespace vep {

struct Run;

// Who answers the questions of the main flow: the user at the screen, or a
// batch from its options. Each call is one question, asked where its screen
// already shows it; the answer goes where the entry routine would leave it,
// EntryExit included, so the flow around it is the same either way.
class Answers {
 public:
  virtual ~Answers() = default;

  // The menus, from the cursor: the item chosen, 0 for Esc.
  virtual void Size(Run& run, int& size) = 0;
  virtual void Drive(Run& run, int& drive) = 0;
  virtual void Style(Run& run, int& style) = 0;

  // The title and code dialog: the texts in their fields, and its Y or N
  // questions (the title is right, a library code, the code is right), each
  // holding its default.
  virtual void Title(Run& run, std::string& title) = 0;
  virtual void Code(Run& run, std::string& code) = 0;
  virtual void Confirm(Run& run, std::string& answer) = 0;
  // One line of the notes dialog.
  virtual void Note(Run& run, std::string& note) = 0;

  // The print job: the number of copies, whether one is for the master disk
  // (default N), and the go-ahead once the printer is ready.
  virtual void Copies(Run& run, double& copies) = 0;
  virtual void Master(Run& run, std::string& answer) = 0;
  virtual void PrinterReady(Run& run) = 0;

  // The more-labels questions, default N.
  virtual void SameDisk(Run& run, std::string& answer) = 0;
  virtual void DifferentDisk(Run& run, std::string& answer) = 0;

  // The survey found nothing: a key restarts the program.
  virtual void BlankDisk(Run& run) = 0;
  // The closing screen's "PRESS any key to go to DOS".
  virtual void LeaveProgram(Run& run) = 0;
};

}  // namespace vep
