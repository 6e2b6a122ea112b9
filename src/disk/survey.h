#pragma once

#include <cstdint>
#include <string>

#include "run/run.h"

namespace vep::disk {

// Reads the diskette of DriveSpec into the file list, the file rows, the disk
// summary and the note lines. Restarts the program when the disk holds
// nothing, and ends it when Esc is pressed during the walk.
void SurveyDisk(Run& run);

// The totals as the survey shows them.
struct Totals {
  std::string files;
  std::string directories;
  std::string bytes_free;
  std::string total_bytes;
};
Totals TotalsText(const DiskSummary& summary);

// The 15-character name cell of one file list text: the dot moved to the
// ninth place, then the separator and a blank.
std::string NameCell(const std::string& entry, std::uint8_t separator);

}  // namespace vep::disk
