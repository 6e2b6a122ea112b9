#include "disk/dos_services.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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

  std::uint8_t Attributes() const { return area_[pc::found::kAttributes]; }
  std::uint16_t Date() const {
    return static_cast<std::uint16_t>(area_[pc::found::kDate] | area_[pc::found::kDate + 1] << 8);
  }
  std::uint32_t Size() const {
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = size << 8 | area_[pc::found::kSize + i];
    return size;
  }
  std::string Name() const {
    const auto* begin = area_.data() + pc::found::kName;
    return std::string(reinterpret_cast<const char*>(begin),
                       ::strnlen(reinterpret_cast<const char*>(begin), 13));
  }

 private:
  pc::Dos& dos_;
  pc::TransferArea area_{};
};

// Any directory but a hidden or system one: the read-only and archive bits
// that copying tools set do not hide it.
bool IsCountedDirectory(const InstalledArea& area) {
  return (area.Attributes() & (kDirectory | kHiddenOrSystem)) == kDirectory &&
         !area.Name().starts_with('.');
}

// Runs a search, calling take for every entry found.
template <typename Take>
void SearchLoop(Run& run, const std::string& pattern, std::uint8_t mask, Take take) {
  pc::Dos& dos = run.pc.dos();
  InstalledArea area(dos);
  for (bool found = dos.FindFirst(pattern, mask); found; found = dos.FindNext()) take(area);
}

// The drive number of functions 47h and 36h: 0 for the current drive.
int DriveNumber(const std::string& letter) {
  if (letter.empty()) return 0;
  const auto c = static_cast<unsigned char>(letter.front());
  return std::toupper(c) - 64;
}

}  // namespace

std::string MakeFileEntry(const std::string& name, std::uint32_t size, std::uint16_t date) {
  std::string entry = "                          /  /  ";
  entry.replace(0, std::min<std::size_t>(name.size(), 12), name, 0, 12);
  std::string size_text(1, ' ');
  size_text += std::to_string(size);
  size_text.resize(std::min<std::size_t>(size_text.size(), 9));
  entry.replace(22 - size_text.size(), size_text.size(), size_text);
  auto two_digits = [&](std::size_t at, int value) {
    entry[at] = static_cast<char>('0' + value / 10 % 10);
    entry[at + 1] = static_cast<char>('0' + value % 10);
  };
  two_digits(24, date >> 5 & 0x0F);
  two_digits(27, date & 0x1F);
  two_digits(30, (1980 + (date >> 9)) % 100);
  return entry;
}

bool FileExists(Run& run, const std::string& pattern) {
  pc::Dos& dos = run.pc.dos();
  InstalledArea area(dos);
  return dos.FindFirst(pattern, kOrdinaryFiles);
}

int CountFiles(Run& run, const std::string& pattern) {
  int count = 0;
  SearchLoop(run, pattern, kOrdinaryFiles, [&](const InstalledArea&) { ++count; });
  return count;
}

int CountDirectories(Run& run, const std::string& pattern) {
  int count = 0;
  SearchLoop(run, pattern, kFilesAndDirectories, [&](const InstalledArea& area) {
    if (IsCountedDirectory(area)) ++count;
  });
  return count;
}

void ListFiles(Run& run, std::span<std::string> list) {
  if (list.empty()) return;
  std::size_t next = 1;
  SearchLoop(run, list[0], kOrdinaryFiles, [&](const InstalledArea& area) {
    if (next < list.size()) list[next++] = MakeFileEntry(area.Name(), area.Size(), area.Date());
  });
}

void ListDirectories(Run& run, std::span<std::string> list) {
  if (list.empty()) return;
  std::size_t next = 1;
  SearchLoop(run, list[0], kFilesAndDirectories, [&](const InstalledArea& area) {
    if (IsCountedDirectory(area) && next < list.size()) list[next++] = area.Name();
  });
}

int CurrentDrive(Run& run) { return 65 + run.pc.dos().CurrentDrive(); }

void SelectDrive(Run& run, const std::string& letter) {
  if (letter.empty()) return;
  run.pc.dos().SelectDrive(std::toupper(static_cast<unsigned char>(letter.front())) - 65);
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
