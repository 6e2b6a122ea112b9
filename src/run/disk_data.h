#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vep {

inline constexpr int kFileListSlots = 750;
inline constexpr int kFileRows = 250;
inline constexpr int kNoteLines = 11;

// One file of the file list: name, size and MM/DD/YY date at fixed places.
// Fixed width, so the list of up to 750 of them allocates nothing.
inline constexpr std::size_t kFileEntryWidth = 32;
using FileEntry = std::array<char, kFileEntryWidth>;
inline std::string_view EntryText(const FileEntry& entry) { return {entry.data(), entry.size()}; }
// Slot 0 always empty (all bytes 0); slots 1 to the file count hold entries.
using FileList = std::array<FileEntry, kFileListSlots + 1>;
// Rows 1 to 250 of 42 characters; element 0 unused.
using FileRows = std::array<std::string, kFileRows + 1>;
// Note lines 1 to 11; element 0 unused.
using NoteLines = std::array<std::string, kNoteLines + 1>;

// The title of a disk whose 12-character volume label field stayed blank.
inline constexpr std::string_view kUnnamedDisk = "<- Unnamed Disk ->";
inline std::string VolumeTitle(const std::string& volume_field) {
  return volume_field == std::string(12, ' ') ? std::string(kUnnamedDisk) : volume_field;
}

struct DiskSummary {
  std::string drive_letter;
  int file_count = 0;
  int directory_count = 0;
  // Single precision, the type these totals have always had: they are products
  // of three 16-bit counts, too large for a 16-bit integer. A float holds them
  // exactly below 2^24, where every diskette's stay, and for any power-of-two
  // cluster size; only an odd geometry rounds, and prints as it always printed.
  float bytes_free = 0;
  float total_bytes = 0;
  std::string volume_label;
  bool notes_found = false;  // the root holds THISDISK.TXT
};

}  // namespace vep
