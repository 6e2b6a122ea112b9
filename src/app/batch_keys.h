#pragma once

#include <deque>
#include <vector>

#include "app/options.h"
#include "pc/keyboard.h"
#include "pc/text_screen.h"

namespace vep::app {

// What the batch's keys report as the program goes, and the one thing they ask.
class BatchListener {
 public:
  virtual ~BatchListener() = default;
  // The labels of the diskette in A: are printed, this many of them.
  virtual void Printed(int labels) = 0;
  // The survey of the diskette in A: found nothing: the program waits for a
  // key to start again.
  virtual bool FoundNothing() const = 0;
  // Puts the next diskette in A:; false when none is left.
  virtual bool InsertNext() = 0;
};

// The keys of a user who presses Enter at every question but those a batch
// answers from its choices: the copies, the master disk, the more-labels
// questions, the style menu, the blank-disk message. It reads the screen each
// time the program waits for a key, and gives one key per wait.
class BatchKeys : public pc::KeySource {
 public:
  BatchKeys(const BatchChoices& choices, BatchListener& listener)
      : choices_(choices), listener_(listener) {}
  // The screen to read, once the PC exists.
  void Watch(const pc::TextScreen& screen) { screen_ = &screen; }

  void Pump(std::vector<pc::Key>& keys) override;
  void Idle() override;

 private:
  // The keys that answer the question on the screen.
  void Plan();
  void PlanCopies();
  void PlanStyle();

  BatchChoices choices_;
  BatchListener& listener_;
  const pc::TextScreen* screen_ = nullptr;
  std::deque<pc::Key> planned_;
  bool release_ = false;
};

}  // namespace vep::app
