#include "disk/dos_services.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vep::disk {

namespace {

constexpr std::uint8_t kOrdinaryFiles = 0x00;
constexpr std::uint8_t kFilesAndDirectories = 0x10;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kHiddenOrSystem = 0x06;

// The transfer area an operation owns for the length of the call.
class InstalledArea {
 public:
  explicit InstalledArea(pc::Dos& dos) : dos_(dos) { dos_.SetTransferArea(&area_); }
  ~InstalledArea() { dos_.SetTransferArea(nullptr); }
  InstalledArea(const InstalledArea&) = delete;
  InstalledArea& operator=(const InstalledArea&) = delete;

  pc::Found Found() const { return pc::GetFound(area_); }

 private:
  pc::Dos& dos_;
  pc::TransferArea area_{};
};

// Any directory but a hidden or system one: the read-only and archive bits
// that copying tools set do not hide it.
bool IsCountedDirectory(std::uint8_t attributes, std::string_view name) {
  return (attributes & (kDirectory | kHiddenOrSystem)) == kDirectory && !name.starts_with('.');
}

// Runs a search, calling take for every entry found. Each search reads a
// directory, so it passes a step boundary first: a long walk keeps the screen
// drawn and the trapped keys served. The boundary comes before the transfer
// area is installed, so a handler that searches cannot disturb this search.
template <typename Take>
void SearchLoop(Run& run, const std::string& pattern, std::uint8_t mask, Take take) {
  run.pc.Step();
  pc::Dos& dos = run.pc.dos();
  InstalledArea area(dos);
  for (bool found = dos.FindFirst(pattern, mask); found; found = dos.FindNext()) {
    take(area.Found());
  }
}

// The drive number of functions 47h and 36h: 0 for the current drive, 1 for A:.
// -1, which names no drive, for a character that is no drive letter.
int DriveNumber(const std::string& letter) {
  if (letter.empty()) return 0;
  const int drive = pc::Dos::DriveOfLetter(letter.front());
  return drive < 0 ? -1 : drive + 1;
}

}  // namespace

std::string MakeFileEntry(std::string_view name, std::uint32_t size, std::uint16_t date) {
  std::array<char, 32> entry;
  entry.fill(' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 12), entry.begin());
  // A blank and the digits, cut to nine characters, end at column 22.
  std::array<char, 16> size_text{' '};
  const auto digits =
      std::to_chars(size_text.data() + 1, size_text.data() + size_text.size(), size);
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::size_t>(digits.ptr - size_text.data()), 9);
  std::copy_n(size_text.begin(), length, entry.begin() + 22 - static_cast<std::ptrdiff_t>(length));
  auto two_digits = [&](std::size_t at, int value) {
    entry[at] = static_cast<char>('0' + value / 10 % 10);
    entry[at + 1] = static_cast<char>('0' + value % 10);
  };
  two_digits(24, date >> 5 & 0x0F);
  entry[26] = '/';
  two_digits(27, date & 0x1F);
  entry[29] = '/';
  two_digits(30, (1980 + (date >> 9)) % 100);
  return std::string(entry.data(), entry.size());
}

bool FileExists(Run& run, const std::string& pattern) {
  run.pc.Step();
  pc::Dos& dos = run.pc.dos();
  InstalledArea area(dos);
  return dos.FindFirst(pattern, kOrdinaryFiles);
}

int CountFiles(Run& run, const std::string& pattern) {
  int count = 0;
  SearchLoop(run, pattern, kOrdinaryFiles, [&](const pc::Found&) { ++count; });
  return count;
}

int CountDirectories(Run& run, const std::string& pattern) {
  int count = 0;
  SearchLoop(run, pattern, kFilesAndDirectories, [&](const pc::Found& found) {
    if (IsCountedDirectory(found.attributes, found.name)) ++count;
  });
  return count;
}

void ListFiles(Run& run, std::span<std::string> list) {
  if (list.empty()) return;
  std::size_t next = 1;
  SearchLoop(run, list[0], kOrdinaryFiles, [&](const pc::Found& found) {
    if (next < list.size()) list[next++] = MakeFileEntry(found.name, found.size, found.date);
  });
}

void ListDirectories(Run& run, std::span<std::string> list) {
  if (list.empty()) return;
  std::size_t next = 1;
  SearchLoop(run, list[0], kFilesAndDirectories, [&](const pc::Found& found) {
    if (IsCountedDirectory(found.attributes, found.name) && next < list.size()) {
      list[next++] = found.name;
    }
  });
}

DirectoryEntries ReadDirectory(Run& run, const std::string& pattern) {
  run.pc.Step();  // as every search
  DirectoryEntries read;
  const auto matches = run.pc.dos().FindAll(pattern, kFilesAndDirectories);
  if (!matches) return read;
  read.listing = matches->entries;
  read.files.reserve(read.listing->size());
  for (const pc::DirEntry& entry : *read.listing) {
    if (!matches->Takes(entry)) continue;
    if ((entry.attributes & kDirectory) == 0) {
      read.files.push_back(&entry);
    } else if (IsCountedDirectory(entry.attributes, pc::FoundName(entry).View())) {
      read.subdirectories.push_back(&entry);
    }
  }
  return read;
}

int CurrentDrive(Run& run) { return pc::Dos::LetterOfDrive(run.pc.dos().CurrentDrive()); }

void SelectDrive(Run& run, const std::string& letter) {
  if (letter.empty()) return;
  run.pc.dos().SelectDrive(pc::Dos::DriveOfLetter(letter.front()), [&run] {
    pc::Keyboard& keyboard = run.pc.keyboard();
    const std::optional<pc::Key> key = keyboard.Poll();
    if (!key || !key->Is(pc::chr::kEsc)) return true;
    keyboard.Flush();
    keyboard.Deliver(*key);
    return false;
  });
}

std::string CurrentDirectory(Run& run, const std::string& letter) {
  return run.pc.dos().CurrentDirectory(DriveNumber(letter)).value_or("*");
}

DiskSpaceInfo DiskSpace(Run& run, const std::string& letter) {
  const pc::DiskFreeSpace space = run.pc.dos().GetDiskFreeSpace(DriveNumber(letter));
  return DiskSpaceInfo{space.bytes_per_sector, space.sectors_per_cluster, space.free_clusters,
                       space.total_clusters};
}

bool ChangeDirectory(Run& run, const std::string& path) {
  return run.pc.dos().ChangeDirectory(path);
}

void ReturnToStart(Run& run, const std::string& saved_directory, int saved_drive,
                   const std::string& letter) {
  ChangeDirectory(run, "\\" + saved_directory);
  if (!letter.empty()) SelectDrive(run, std::string(1, static_cast<char>(saved_drive)));
}

}  // namespace vep::disk
