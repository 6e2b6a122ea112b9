#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace vep::disk {

// What DiskSpace returns, unchecked: 16-bit counts as DOS gives them.
struct DiskSpaceInfo {
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t sectors_per_cluster = 0;
  std::uint16_t free_clusters = 0;
  std::uint16_t total_clusters = 0;
};

// The 32-character text of one file: name, size and MM/DD/YY date.
std::string MakeFileEntry(std::string_view name, std::uint32_t size, std::uint16_t date);

// Whether an ordinary file (not hidden, system or a directory) matches.
bool FileExists(Run& run, const std::string& pattern);
// The ordinary files matching pattern.
int CountFiles(Run& run, const std::string& pattern);
// The subdirectories matching pattern whose attribute is exactly 10h,
// "." and ".." left out.
int CountDirectories(Run& run, const std::string& pattern);
// list[0] holds the pattern; the entries go to list[1] onwards, as many as
// fit, in directory order.
void ListFiles(Run& run, std::span<std::string> list);
// As ListFiles, with the bare names of the directories CountDirectories counts.
void ListDirectories(Run& run, std::span<std::string> list);

// One directory as the walk reads it, from one search of its files and
// directories: the files CountFiles counts and the subdirectories
// CountDirectories counts, each in directory order, as the separate searches
// would give them. It holds the listing, so nothing done meanwhile changes it.
struct DirectoryEntries {
  pc::Listing listing;
  std::vector<const pc::DirEntry*> files;
  std::vector<const pc::DirEntry*> subdirectories;
};
DirectoryEntries ReadDirectory(Run& run, const std::string& pattern);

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
DiskSpaceInfo DiskSpace(Run& run, const std::string& letter);
// DOS function 3Bh; a failing change leaves the directory as it was.
bool ChangeDirectory(Run& run, const std::string& path);
// Back to the saved directory of the current drive, then, when letter is not
// empty, back to the drive of the saved code.
void ReturnToStart(Run& run, const std::string& saved_directory, int saved_drive,
                   const std::string& letter);

}  // namespace vep::disk
