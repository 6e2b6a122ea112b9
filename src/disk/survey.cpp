#include "disk/survey.h"

#include <algorithm>
#include <array>
#include <vector>

#include "disk/dos_services.h"
#include "disk/notes.h"
#include "ui/colours.h"
#include "ui/print_using.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::disk {

namespace {

// What the walk keeps while it runs.
struct Walk {
  std::string letter;
  std::string pattern;
  std::string saved_directory;
  int saved_drive = 0;
  std::string path;  // shared by every level, as the walk reads it
};

void Message(Run& run, int row, int col, std::string_view text) {
  run.screen().Color(4, 3);
  ui::PrintLineAt(run, row, col, text);
}

void BackToStart(Run& run, const Walk& walk) {
  ReturnToStart(run, walk.saved_directory, walk.saved_drive, walk.letter);
}

// Takes one waiting key; Esc ends the program with drive and directory back.
void CheckEsc(Run& run, const Walk& walk) {
  std::optional<pc::Key> key = run.pc.keyboard().Poll();
  if (key && key->Is(pc::chr::kEsc)) {
    BackToStart(run, walk);
    throw ProgramEnd{};
  }
}

// A list for the DOS listing calls: the pattern, then room for count names.
std::vector<std::string> ListFor(const std::string& pattern, int count) {
  std::vector<std::string> list(static_cast<std::size_t>(count) + 1);
  list[0] = pattern;
  return list;
}

void WalkDirectory(Run& run, Walk& walk, int level) {
  if (level > 45) {
    run.screen().PrintLine("Too many levels");
    return;
  }
  walk.path = CurrentDirectory(run, "");
  DiskSummary& summary = run.summary;
  const int files = CountFiles(run, walk.pattern);
  const int base = summary.file_count;
  summary.file_count += files;
  // The list keeps the first files of a crowded disk; the count goes on.
  std::vector<std::string> names =
      ListFor(walk.pattern, std::clamp(kFileListSlots - base, 0, files));
  ListFiles(run, names);
  for (int i = 1; i <= files; ++i) {
    if (base + i <= kFileListSlots) {
      run.file_list[static_cast<std::size_t>(base + i)] = names[static_cast<std::size_t>(i)];
    }
    CheckEsc(run, walk);
  }
  CheckEsc(run, walk);  // also in a tree of empty directories

  const int directories = CountDirectories(run, walk.pattern);
  if (directories == 0) return;
  summary.directory_count += directories;
  std::vector<std::string> subdirectories = ListFor(walk.pattern, directories);
  ListDirectories(run, subdirectories);
  const std::string prefix = walk.path.empty() ? "" : "\\" + walk.path;
  for (int i = 1; i <= directories; ++i) {
    // A directory that cannot be entered (the diskette gone, a folder
    // removed meanwhile) is skipped: walking on where we stand would count this
    // directory's files and subdirectories a second time.
    if (ChangeDirectory(run, prefix + "\\" + subdirectories[static_cast<std::size_t>(i)])) {
      WalkDirectory(run, walk, level + 5);
    }
  }
}

[[noreturn]] void BlankDisk(Run& run, const Walk& walk) {
  run.pc.speaker().Sound(250, 2);
  Message(run, 15, 23, "Disk is blank or Drive door is open");
  Message(run, 16, 24, "Any key will restart this program");
  run.pc.WaitKey();
  BackToStart(run, walk);
  throw RestartRequest{.blank_disk = true};
}

int ListedFiles(const Run& run) { return std::min(run.summary.file_count, kFileListSlots); }

void ArrangeRows(Run& run) {
  const int n = ListedFiles(run);
  std::array<std::string, kFileListSlots + 1> cells;
  for (int i = 1; i <= kFileListSlots; ++i) {
    const std::string entry = i <= n ? run.file_list[static_cast<std::size_t>(i)] : "";
    cells[static_cast<std::size_t>(i)] = NameCell(entry, run.settings.SeparatorChar);
  }
  auto cell = [&](int i) -> const std::string& { return cells[static_cast<std::size_t>(i)]; };
  auto row = [&](int a, int b, int c) { return (cell(a) + cell(b) + cell(c)).substr(0, 42); };
  const int rows = (n + 2) / 3;
  for (int k = 1; k <= kFileRows; ++k) {
    std::string& out = run.file_rows[static_cast<std::size_t>(k)];
    if (!run.settings.StackFiles) {
      out = row(3 * k - 2, 3 * k - 1, 3 * k);
    } else if (k <= rows) {
      out = row(k, k + rows, k + 2 * rows);
    } else {
      out = row(n + 1, n + 2, n + 3);
    }
  }
}

void ShowTotals(Run& run, const std::string& letter) {
  run.screen().Color(0, 3);
  const Totals counts = TotalsText(run.summary);
  ui::PrintLineAt(run, 13, 17, counts.files);
  ui::PrintLineAt(run, 14, 19, counts.directories);
  const DiskSpaceInfo space = DiskSpace(run, letter);
  const float cluster =
      static_cast<float>(space.sectors_per_cluster) * static_cast<float>(space.bytes_per_sector);
  run.summary.bytes_free = cluster * static_cast<float>(space.free_clusters);
  run.summary.total_bytes = cluster * static_cast<float>(space.total_clusters);
  const Totals bytes = TotalsText(run.summary);
  ui::PrintLineAt(run, 15, 11, bytes.bytes_free);
  ui::PrintLineAt(run, 16, 11, bytes.total_bytes);
}

}  // namespace

Totals TotalsText(const DiskSummary& summary) {
  return Totals{
      ui::PrintUsing("#,### File(s) Found", {double(summary.file_count)}),
      ui::PrintUsing("### Directories Found", {double(summary.directory_count)}),
      ui::PrintUsing(" ##,###,### Disk Bytes Free ", {double(summary.bytes_free)}),
      ui::PrintUsing(" ##,###,### Total Disk Space ", {double(summary.total_bytes)}),
  };
}

std::string NameCell(const std::string& entry, std::uint8_t separator) {
  std::string text = entry.substr(0, 13);
  text.resize(13, ' ');
  for (std::size_t k = 1; k <= 9; ++k) {
    if (text[k - 1] != '.') continue;
    text = text.substr(0, k - 1) + std::string(9 - k, ' ') + text.substr(k - 1, 5);
  }
  return text + static_cast<char>(separator) + ' ';
}

void SurveyDisk(Run& run) {
  run.screen().Color(14, 1);
  ui::PrintAt(run, 25, 31, "Press F10 to Quit");
  Walk walk;
  const std::string& drive_spec = run.settings.DriveSpec;
  walk.letter = drive_spec.substr(0, 1);
  walk.pattern = drive_spec.size() > 2 ? drive_spec.substr(2) : "";
  Message(run, 6, 48, "Searching Disk");
  ui::PromptBeep(run);

  walk.saved_directory = CurrentDirectory(run, walk.letter);
  walk.saved_drive = CurrentDrive(run);
  if (!walk.letter.empty()) SelectDrive(run, walk.letter);
  ChangeDirectory(run, "\\");

  run.summary.drive_letter = walk.letter;
  run.summary.file_count = 0;
  run.summary.directory_count = 0;
  WalkDirectory(run, walk, 5);
  if (run.summary.file_count == 0 && run.summary.directory_count == 0) BlankDisk(run, walk);

  if (run.settings.SortFiles) {
    Message(run, 8, 48, "Sorting Files");
    ui::Sort(run.file_list, 0, ListedFiles(run));
  } else {
    Message(run, 8, 48, "Files left unsorted");
  }
  ui::PromptBeep(run);

  Message(run, 10, 48, "Arranging Files");
  ui::PromptBeep(run);
  Message(run, 12, 48, run.settings.StackFiles ? "Stacking Files" : "Files Not Stacked");
  ArrangeRows(run);

  ui::PromptBeep(run);
  ChangeDirectory(run, "\\");
  ReadDiskNotes(run);
  run.pc.Pause(1.0);
  BackToStart(run, walk);

  ShowTotals(run, walk.letter);
  run.screen().Locate(18, 31);
  ui::PromptBeep(run);
  run.pc.Pause(1.0);
}

}  // namespace vep::disk
