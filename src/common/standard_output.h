#pragma once

#include <cstdio>
#include <string_view>

namespace vep::common {

// Writes text to a C stream as it stands, NUL bytes and all; a failed write
// to standard output is reported by FinishStandardOutput. vep writes through
// stdio rather than the standard iostreams, whose set-up (the eight streams
// and their locale) would be a large part of a short run such as a survey.
void Write(std::FILE* stream, std::string_view text);

// Flushes standard output as coreutils do at exit: a write that failed, such
// as to a full disk, is reported on standard error as "PROGRAM: write error:
// ..." and turns a status of 0 into 1.
int FinishStandardOutput(const char* program, int status);

}  // namespace vep::common
