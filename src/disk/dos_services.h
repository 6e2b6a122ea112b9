#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/read_watch.h"
#include "run/run.h"

namespace vep::disk {

// The file list's entry of one file: name, size and MM/DD/YY date.
FileEntry MakeFileEntry(std::string_view name, std::uint32_t size, std::uint16_t date);

// Whether an ordinary file (not hidden, system or a directory) matches.
bool FileExists(Run& run, const std::string& pattern);

// One directory as the walk reads it, from one search of its files and
// directories: the ordinary files matching pattern and the subdirectories
// matching it that are neither hidden nor system ("." and ".." left out),
// each in directory order. It holds the listing, so nothing done meanwhile
// changes it.
struct DirectoryEntries {
  pc::Listing listing;
  std::vector<const pc::DirEntry*> files;
  std::vector<const pc::DirEntry*> subdirectories;
};
DirectoryEntries ReadDirectory(Run& run, const std::string& pattern);

// The watch of a diskette's long reads: a step boundary, so the screen stays
// drawn and trapped keys are served, and a key typed taken as the walk's Esc
// check does: an Esc stops the reading and is left for the walk to take.
pc::ReadWatch EscStopsReading(Run& run);

// The character code of the current drive's letter (65 for A:).
int CurrentDrive(Run& run);
// Makes the drive of the letter's first character current; "" changes nothing.
// A diskette read for long meanwhile (an archive's members judged, an image
// unpacked) passes step boundaries, as the walk does, and takes the keys typed
// as the walk's Esc check does: an Esc stops the reading, leaving the drive
// empty, and waits for the walk to take it, which ends the program.
void SelectDrive(Run& run, const std::string& letter);
// The drive's current directory without drive and leading "\" ("" in the
// root), for the current drive when letter is empty; "*" when none is known.
std::string CurrentDirectory(Run& run, const std::string& letter);
// DOS function 36h for the drive of the letter, the current one for "".
pc::VolumeSpace DiskSpace(Run& run, const std::string& letter);
// DOS function 3Bh; a failing change leaves the directory as it was.
bool ChangeDirectory(Run& run, const std::string& path);
// Writes the volume label of the drive named by drive's first character (its
// 11 characters as stored) over the first 11 characters of label. A label
// shorter than 11 characters, or a drive without a label, leaves it as it is.
void GetVol(Run& run, const std::string& drive, std::string& label);
// Back to the saved directory of the current drive, then, when letter is not
// empty, back to the drive of the saved code.
void ReturnToStart(Run& run, const std::string& saved_directory, int saved_drive,
                   const std::string& letter);

}  // namespace vep::disk
