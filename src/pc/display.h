#pragma once

#include "pc/text_screen.h"

namespace pc {

// Shows the text screen to the user.
class Display {
 public:
  virtual ~Display() = default;
  // waiting: the program is about to wait, so what it drew must be seen now;
  // otherwise a display may hold the frame back for a moment.
  virtual void Present(const TextScreen& screen, bool waiting) = 0;
  // Whether anyone sees what it presents; a screen nobody sees keeps no cells.
  virtual bool Shows() const { return true; }
};

// The display of a PC whose screen nobody sees.
class NullDisplay : public Display {
 public:
  void Present(const TextScreen&, bool) override {}
  bool Shows() const override { return false; }
};

}  // namespace pc
