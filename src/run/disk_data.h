#pragma once

#include <array>
#include <string>

namespace vep {

inline constexpr int kFileListSlots = 750;
inline constexpr int kFileRows = 250;
inline constexpr int kNoteLines = 11;

// Slot 0 always empty; slots 1 to the file count hold FileEntry texts.
using FileList = std::array<std::string, kFileListSlots + 1>;
// Rows 1 to 250 of 42 characters; element 0 unused.
using FileRows = std::array<std::string, kFileRows + 1>;
// Note lines 1 to 11; element 0 unused.
using NoteLines = std::array<std::string, kNoteLines + 1>;

struct DiskSummary {
  std::string drive_letter;
  int file_count = 0;
  int directory_count = 0;
  // Single precision, as the program has always kept them: a product of three
  // 16-bit counts outgrows a 16-bit integer. A diskette's stay below 2^24,
  // where a float is exact; a larger volume prints rounded, as it always did.
  float bytes_free = 0;
  float total_bytes = 0;
  std::string volume_label;
};

}  // namespace vep
