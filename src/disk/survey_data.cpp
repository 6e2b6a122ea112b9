#include "disk/survey_data.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "disk/dos_services.h"
#include "disk/notes.h"
#include "ui/toolkit.h"

namespace vep::disk {

namespace {

int ListedFiles(const Run& run) { return std::min(run.summary.file_count, kFileListSlots); }

constexpr std::size_t kCellWidth = 15;
// Two whole cells and twelve characters of the third.
constexpr std::size_t kRowWidth = 2 * kCellWidth + 12;

// The cell of a file list entry, written at out: kCellWidth characters.
// Once a dot has moved to the ninth place, the places before it are blank:
// only the first dot of the nine moves.
void PutCell(char* out, std::string_view entry, std::uint8_t separator) {
  std::fill_n(out, kCellWidth, ' ');
  std::copy_n(entry.begin(), std::min<std::size_t>(entry.size(), 13), out);
  char* const dot = std::find(out, out + 9, '.');
  if (dot != out + 9) {
    // The dot and the four characters after it, then blanks before them.
    std::copy_backward(dot, dot + 5, out + 13);
    std::fill(dot, out + 8, ' ');
  }
  out[13] = static_cast<char>(separator);
}

// Cuts the first files of the file list (as many as the file count, at most
// the list's slots) into name cells and packs them into the file rows, down
// the columns or across the rows as StackFiles says.
void ArrangeRows(Run& run) {
  const int n = ListedFiles(run);
  const std::uint8_t separator = run.settings.SeparatorChar;
  // Written in place: the third cell runs on past the row and is cut.
  std::array<char, 3 * kCellWidth> text;
  auto put = [&](std::size_t slot, int i) {
    PutCell(text.data() + slot * kCellWidth,
            i <= n ? EntryText(run.file_list[static_cast<std::size_t>(i)]) : "", separator);
  };
  auto row = [&](std::string& out, int a, int b, int c) {
    put(0, a);
    put(1, b);
    put(2, c);
    out.assign(text.data(), kRowWidth);
  };
  // The rows past the last file are all the blank row: made once.
  std::string blank;
  row(blank, n + 1, n + 1, n + 1);
  const int rows = (n + 2) / 3;
  for (int k = 1; k <= kFileRows; ++k) {
    std::string& out = run.file_rows[static_cast<std::size_t>(k)];
    if (run.settings.StackFiles ? k > rows : 3 * k - 2 > n) {
      if (out != blank) out = blank;  // most are blank from the disk before
    } else if (run.settings.StackFiles) {
      row(out, k, k + rows, k + 2 * rows);
    } else {
      row(out, 3 * k - 2, 3 * k - 1, 3 * k);
    }
  }
}

}  // namespace

void SurveyData::Starting() {
  run_.summary.drive_letter = run_.settings.DriveSpec.substr(0, 1);
  run_.summary.file_count = 0;
  run_.summary.directory_count = 0;
}

// The file is counted in result; the file list notes it while it has room.
bool SurveyData::FileFound(const SurveyResult& result, const SurveyedFile& file) {
  run_.summary.file_count = result.file_count;
  if (result.file_count <= kFileListSlots) {
    run_.file_list[static_cast<std::size_t>(result.file_count)] =
        MakeFileEntry(file.name, file.size, file.date);
  }
  if (kept_ != nullptr) kept_->push_back(file);
  return true;
}

bool SurveyData::Walked(const SurveyResult& result) {
  run_.summary.directory_count = result.directory_count;
  if (result.Blank()) return false;
  if (run_.settings.SortFiles) ui::Sort(run_.file_list, 0, ListedFiles(run_));
  ArrangeRows(run_);
  return true;
}

void SurveyData::AtRoot() { run_.summary.notes_found = ReadDiskNotes(run_); }

// Single precision, as the program keeps the totals.
void SurveyData::Measured(const SurveyResult& result) {
  const float cluster = static_cast<float>(result.space.sectors_per_cluster) *
                        static_cast<float>(result.space.bytes_per_sector);
  run_.summary.bytes_free = cluster * static_cast<float>(result.space.free_clusters);
  run_.summary.total_bytes = cluster * static_cast<float>(result.space.total_clusters);
}

}  // namespace vep::disk
