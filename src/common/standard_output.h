#pragma once

namespace vep::common {

// Flushes standard output as coreutils do at exit: a write that failed, such
// as to a full disk, is reported on standard error as "PROGRAM: write error:
// ..." and turns a status of 0 into 1.
int FinishStandardOutput(const char* program, int status);

}  // namespace vep::common
