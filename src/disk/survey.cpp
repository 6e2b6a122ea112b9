#include "disk/survey.h"

#include <algorithm>
#include <array>

#include "disk/disk_walk.h"
#include "disk/dos_services.h"
#include "disk/notes.h"
#include "text/print_using.h"
#include "ui/colours.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::disk {

namespace {

void Message(Run& run, int row, int col, std::string_view text) {
  run.screen().Color(4, 3);
  ui::PrintLineAt(run, row, col, text);
}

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

// The survey as the program shows it: messages and tones at each step, the
// file list, the file rows, the notes and the totals. It tells run's watcher
// of each step before any wait for a key that the step makes.
class ScreenSurvey : public SurveyObserver {
 public:
  explicit ScreenSurvey(Run& run) : run_(run) {}

  void Starting() override;
  void TooDeep() override;
  bool FileFound(const SurveyResult& result, const SurveyedFile& file) override;
  bool FilesListed(const SurveyResult& result) override;
  void DirectoryFound(const SurveyedFile& directory) override {
    if (Watcher()) Watcher()->DirectoryFound(directory);
  }
  bool Walked(const SurveyResult& result) override;
  void AtRoot() override;
  void Counted(const SurveyResult& result) override;
  void Measured(const SurveyResult& result) override;

 private:
  SurveyObserver* Watcher() { return run_.survey_watcher; }
  // Takes one waiting key: whether it is Esc, which ends the program.
  bool EscTyped();
  void BlankDisk();

  Run& run_;
};

void ScreenSurvey::Starting() {
  run_.screen().Color(14, 1);
  ui::PrintAt(run_, 25, 31, "Press F10 to Quit");
  Message(run_, 6, 48, "Searching Disk");
  ui::PromptBeep(run_);
  run_.summary.drive_letter = run_.settings.DriveSpec.substr(0, 1);
  run_.summary.file_count = 0;
  run_.summary.directory_count = 0;
  if (Watcher()) Watcher()->Starting();
}

void ScreenSurvey::TooDeep() {
  run_.screen().PrintLine("Too many levels");
  if (Watcher()) Watcher()->TooDeep();
}

bool ScreenSurvey::EscTyped() {
  std::optional<pc::Key> key = run_.pc.keyboard().Poll();
  return key && key->Is(pc::chr::kEsc);
}

// A key typed meanwhile is taken after each file: Esc ends the program.
bool ScreenSurvey::FileFound(const SurveyResult& result, const SurveyedFile& file) {
  ListFile(run_, result, file);
  if (Watcher()) Watcher()->FileFound(result, file);
  return !EscTyped();
}

// And in each directory, also in a tree of empty directories.
bool ScreenSurvey::FilesListed(const SurveyResult& result) {
  if (Watcher()) Watcher()->FilesListed(result);
  return !EscTyped();
}

void ScreenSurvey::BlankDisk() {
  run_.pc.speaker().Sound(250, 2);
  Message(run_, 15, 23, kBlankDiskMessage);
  Message(run_, 16, 24, "Any key will restart this program");
  ui::AnswersOf(run_).BlankDisk(run_);
}

bool ScreenSurvey::Walked(const SurveyResult& result) {
  run_.summary.directory_count = result.directory_count;
  if (Watcher()) Watcher()->Walked(result);
  if (result.Blank()) {
    BlankDisk();
    return false;
  }
  if (run_.settings.SortFiles) {
    Message(run_, 8, 48, "Sorting Files");
    SortFileList(run_);
  } else {
    Message(run_, 8, 48, "Files left unsorted");
  }
  ui::PromptBeep(run_);

  Message(run_, 10, 48, "Arranging Files");
  ui::PromptBeep(run_);
  Message(run_, 12, 48, run_.settings.StackFiles ? "Stacking Files" : "Files Not Stacked");
  ArrangeRows(run_);
  ui::PromptBeep(run_);
  return true;
}

void ScreenSurvey::AtRoot() {
  ReadDiskNotes(run_);
  run_.pc.Pause(1.0);
  if (Watcher()) Watcher()->AtRoot();
}

void ScreenSurvey::Counted(const SurveyResult& result) {
  run_.screen().Color(0, 3);
  const Totals counts = TotalsText(run_.summary);
  ui::PrintLineAt(run_, 13, 17, counts.files);
  ui::PrintLineAt(run_, 14, 19, counts.directories);
  if (Watcher()) Watcher()->Counted(result);
}

void ScreenSurvey::Measured(const SurveyResult& result) {
  TakeSpace(run_.summary, result.space);
  const Totals bytes = TotalsText(run_.summary);
  ui::PrintLineAt(run_, 15, 11, bytes.bytes_free);
  ui::PrintLineAt(run_, 16, 11, bytes.total_bytes);
  run_.screen().Locate(18, 31);
  ui::PromptBeep(run_);
  run_.pc.Pause(1.0);
  if (Watcher()) Watcher()->Measured(result);
}

}  // namespace

void TakeSpace(DiskSummary& summary, const DiskSpaceFigures& space) {
  const float cluster =
      static_cast<float>(space.sectors_per_cluster) * static_cast<float>(space.bytes_per_sector);
  summary.bytes_free = cluster * static_cast<float>(space.free_clusters);
  summary.total_bytes = cluster * static_cast<float>(space.total_clusters);
}

Totals TotalsText(const DiskSummary& summary) {
  return Totals{
      text::PrintUsing("#,### File(s) Found", {double(summary.file_count)}),
      text::PrintUsing("### Directories Found", {double(summary.directory_count)}),
      text::PrintUsing(" ##,###,### Disk Bytes Free ", {double(summary.bytes_free)}),
      text::PrintUsing(" ##,###,### Total Disk Space ", {double(summary.total_bytes)}),
  };
}

std::string NameCell(const std::string& entry, std::uint8_t separator) {
  std::string cell(kCellWidth, ' ');
  PutCell(cell.data(), entry, separator);
  return cell;
}

void ListFile(Run& run, const SurveyResult& result, const SurveyedFile& file) {
  run.summary.file_count = result.FileCount();
  if (result.FileCount() <= kFileListSlots) {
    run.file_list[static_cast<std::size_t>(result.FileCount())] =
        MakeFileEntry(file.name, file.size, file.date);
  }
}

void SortFileList(Run& run) { ui::Sort(run.file_list, 0, ListedFiles(run)); }

void ArrangeRows(Run& run) {
  const int n = ListedFiles(run);
  const std::uint8_t separator = run.settings.SeparatorChar;
  // Written in place: the third cell runs on past the row and is cut.
  std::array<char, 3 * kCellWidth> text;
  auto put = [&](std::size_t slot, int i) {
    PutCell(text.data() + slot * kCellWidth,
            i <= n ? std::string_view(run.file_list[static_cast<std::size_t>(i)]) : "", separator);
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
      out = blank;
    } else if (run.settings.StackFiles) {
      row(out, k, k + rows, k + 2 * rows);
    } else {
      row(out, 3 * k - 2, 3 * k - 1, 3 * k);
    }
  }
}

void SurveyDisk(Run& run) {
  ScreenSurvey screen(run);
  switch (WalkDisk(run, run.settings.DriveSpec, screen).end) {
    case WalkEnd::kStoppedInWalk:
      throw ProgramEnd{};
    case WalkEnd::kStoppedWhenWalked:
      throw RestartRequest{.blank_disk = true};
    case WalkEnd::kComplete:
      break;
  }
}

}  // namespace vep::disk
