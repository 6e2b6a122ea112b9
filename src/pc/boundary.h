#pragma once

namespace pc {

// The step boundary: every call into the PC passes one first. Input is read,
// trapped keys are diverted, and at most one pending trap handler runs.
class Boundary {
 public:
  virtual ~Boundary() = default;
  // Returns true when a trap handler ran at this boundary.
  virtual bool Step() = 0;
  // Called before the program waits, so what it drew is seen while it waits.
  virtual void Flush() {}
};

}  // namespace pc
