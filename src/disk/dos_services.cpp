/*
 * Does the disk walk's DOS work through run.pc: searching, changing drive and directory, and
 * asking for space and labels. Both searches pass a step boundary first, then filter FindAll's
 * listing with Takes. A caller that changes drive or directory saves both beforehand and ends with
 * ReturnToStart.
 */
#include "disk/dos_services.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vep::disk {

namespace {

constexpr std::uint8_t kOrdinaryFiles = 0x00;
// In a DOS search the directory bit adds directories to the ordinary files, so one search gives
// both.
constexpr std::uint8_t kFilesAndDirectories = 0x10;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kHiddenOrSystem = 0x06;

// Any directory but a hidden or system one: the read-only and archive bits
// that copying tools set do not hide it.
bool IsCountedDirectory(std::uint8_t attributes, std::string_view name) {
  // Attributes 0x31 masked with 0x16 leave 0x10, so the directory counts; a hidden one, 0x12,
  // keeps its extra bit and does not.
  return (attributes & (kDirectory | kHiddenOrSystem)) == kDirectory && !name.starts_with('.');
}

// The drive number of functions 47h, 36h and the FCB calls: 0 for the current drive, 1 for A:.
// -1, which names no drive, for a character that is no drive letter.
int DriveNumber(const std::string& letter) {
  if (letter.empty()) return 0;
  const int drive = pc::Dos::DriveOfLetter(letter.front());
  return drive < 0 ? -1 : drive + 1;
}

}  // namespace

// The name fills columns 0 to 11, the size ends at column 21 and the date takes 24 to 31; the rest
// stays blank.
FileEntry MakeFileEntry(std::string_view name, std::uint32_t size, std::uint16_t date) {
  FileEntry entry;
  entry.fill(' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 12), entry.begin());
  // A blank and the digits, cut to nine characters, end at column 22.
  std::array<char, 16> size_text{' '};
  const auto digits =
      std::to_chars(size_text.data() + 1, size_text.data() + size_text.size(), size);
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::size_t>(digits.ptr - size_text.data()), 9);
  // Size 1234 makes " 1234", 5 characters, copied to columns 17 to 21.
  std::copy_n(size_text.begin(), length, entry.begin() + 22 - static_cast<std::ptrdiff_t>(length));
  auto two_digits = [&](std::size_t at, int value) {
    entry[at] = static_cast<char>('0' + value / 10 % 10);
    entry[at + 1] = static_cast<char>('0' + value % 10);
  };
  // A DOS date packs years since 1980, month and day in 7, 4 and 5 bits: 0x166F gives 11, 3 and
  // 15, shown as 03/15/91.
  two_digits(24, date >> 5 & 0x0F);
  entry[26] = '/';
  two_digits(27, date & 0x1F);
  entry[29] = '/';
  two_digits(30, (1980 + (date >> 9)) % 100);
  return entry;
}

bool FileExists(Run& run, const std::string& pattern) {
  run.pc.Step();  // as every search
  const auto matches = run.pc.dos().FindAll(pattern, kOrdinaryFiles);
  return matches && std::any_of(matches->entries->begin(), matches->entries->end(),
                                [&](const pc::DirEntry& entry) { return matches->Takes(entry); });
}

DirectoryEntries ReadDirectory(Run& run, const std::string& pattern) {
  run.pc.Step();  // as every search
  DirectoryEntries read;
  const auto matches = run.pc.dos().FindAll(pattern, kFilesAndDirectories);
  if (!matches) return read;
  // The pointers collected below point into this listing, so it must be held as long as they are
  // used.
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

pc::ReadWatch EscStopsReading(Run& run) {
  // The watch holds run by reference and must not outlive it.
  return [&run] {
    pc::Keyboard& keyboard = run.pc.keyboard();
    const std::optional<pc::Key> key = keyboard.Poll();
    if (!key || !key->Is(pc::chr::kEsc)) return true;
    // The flush comes before the delivery, so that it cannot discard the Esc meant for the walk.
    keyboard.Flush();
    keyboard.Deliver(*key);
    return false;
  };
}

void SelectDrive(Run& run, const std::string& letter) {
  if (letter.empty()) return;
  run.pc.dos().SelectDrive(pc::Dos::DriveOfLetter(letter.front()), EscStopsReading(run));
}

std::string CurrentDirectory(Run& run, const std::string& letter) {
  // A letter that names no drive is passed on as -1, not as 0, which would mean the current drive.
  return run.pc.dos().CurrentDirectory(DriveNumber(letter)).value_or("*");
}

pc::VolumeSpace DiskSpace(Run& run, const std::string& letter) {
  return run.pc.dos().GetDiskFreeSpace(DriveNumber(letter));
}

void GetVol(Run& run, const std::string& drive, std::string& label) {
  if (label.size() < 11 || drive.empty()) return;
  const int number = DriveNumber(drive);
  if (number < 0) return;
  const auto found = run.pc.dos().VolumeLabel(number);
  // Overwrites in place, so whatever follows the stored label in the string stays.
  if (found) label.replace(0, found->size(), found->data(), found->size());
}

bool ChangeDirectory(Run& run, const std::string& path) {
  return run.pc.dos().ChangeDirectory(path);
}

void ReturnToStart(Run& run, const std::string& saved_directory, int saved_drive,
                   const std::string& letter) {
  // The directory goes back first, while the surveyed drive is still current; after the drive
  // change the path would apply to the other drive. An empty saved directory gives "\", the root.
  ChangeDirectory(run, "\\" + saved_directory);
  // The saved code is a character, so 65 becomes "A".
  if (!letter.empty()) SelectDrive(run, std::string(1, static_cast<char>(saved_drive)));
}

}  // namespace vep::disk
