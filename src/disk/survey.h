#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace vep::disk {

// Reads the diskette of DriveSpec into the file list, the file rows, the disk
// summary and the note lines, showing each step. Restarts the program when
// the disk holds nothing, and ends it when Esc is pressed during the walk.
void SurveyDisk(Run& run);

// What the survey shows when the disk holds nothing.
inline constexpr std::string_view kBlankDiskMessage = "Disk is blank or Drive door is open";

// The totals as the survey shows them.
struct Totals {
  std::string files;
  std::string directories;
  std::string bytes_free;
  std::string total_bytes;
};
Totals TotalsText(const DiskSummary& summary);

}  // namespace vep::disk
