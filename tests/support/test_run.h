#pragma once

#include <memory>

#include "run/run.h"
#include "support/test_pc.h"

namespace vep::test {

// A run on a test PC, for calling any routine directly.
struct TestRun {
  explicit TestRun(bool monochrome = false) : t(monochrome), run(*t.pc, "") {}
  explicit TestRun(const TestDrives& drives) : t(drives), run(*t.pc, "") {}
  TestPc t;
  Run run;
  ScriptedKeys& keys() { return t.keys; }
};

}  // namespace vep::test
