#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run.h"

namespace vep::disk {

// Reads the diskette of DriveSpec into the file list, the file rows, the disk
// summary and the note lines. Restarts the program when the disk holds
// nothing, and ends it when Esc is pressed during the walk.
void SurveyDisk(Run& run);

// What the survey shows when the disk holds nothing.
inline constexpr std::string_view kBlankDiskMessage = "Disk is blank or Drive door is open";

// Notes the file just found, the last of result's, in the file list while it
// has room, and counts it.
void ListFile(Run& run, const SurveyResult& result);
// Sorts the files of the file list by their entries' characters.
void SortFileList(Run& run);

// Cuts the first files of the file list (as many as the file count, at most
// the list's slots) into name cells and packs them into the file rows, down
// the columns or across the rows as StackFiles says.
void ArrangeRows(Run& run);

// The bytes free and in all, single precision as the program keeps them.
void TakeSpace(DiskSummary& summary, const DiskSpaceFigures& space);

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
