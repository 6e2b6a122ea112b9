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
};

class NullDisplay : public Display {
 public:
  void Present(const TextScreen&, bool) override {}
};

}  // namespace pc
