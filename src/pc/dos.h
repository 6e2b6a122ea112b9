#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/read_watch.h"
#include "media/open_volume.h"
#include "media/short_name.h"
#include "media/volume.h"
#include "pc/clock.h"

namespace pc {

// The name DOS's search result gives for an entry: a NUL in a stored name
// ends it there.
NameText FoundName(const DirEntry& entry);

// What a search (find first, then find next until it fails) finds, taken at
// once: the listing of the directory and the test each entry is put to.
struct SearchMatches {
  ShortName pattern{};
  std::uint8_t attributes = 0;
  Listing entries;        // never null
  bool any_name = false;  // the pattern is all "?": only the attributes decide

  // Whether the search reports the entry.
  bool Takes(const DirEntry& entry) const;
};

// The DOS (INT 21h) disk and file services over drives A:, B: and the
// program's own drive C:. Drive numbers follow each DOS function: 0 = A: for
// select and query of the current drive, 0 = current and 1 = A: for the rest.
// A drive with no volume behaves as an empty drive with its door open: every
// call on it fails quietly. Selecting a drive looks at its medium again: a
// folder or device is mounted afresh, an image file when it was replaced,
// resized or written, so a changed diskette is seen and an unchanged one is
// not read twice.
class Dos {
 public:
  static constexpr int kDriveA = 0;
  static constexpr int kDriveB = 1;
  static constexpr int kDriveC = 2;
  static constexpr int kDrives = 3;
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

  // The drive of a letter, either case, as select and query number it (A: is
  // 0); -1 for no drive letter.
  static int DriveOfLetter(char letter);
  static char LetterOfDrive(int drive) { return static_cast<char>('A' + drive); }

  // The paths behind A:, B: and C: (an empty one leaves the drive empty); C:
  // is current, in its root.
  Dos(Clock& clock, const std::array<std::string, kDrives>& paths);

  // 4Eh and 4Fh taken at once: what they would report for pattern (with
  // optional drive and path, "B:\GAMES\*.*"), in their order; nothing where
  // the path is bad or the drive cannot be read.
  std::optional<SearchMatches> FindAll(std::string_view pattern, std::uint8_t attributes);

  // 19h.
  int CurrentDrive() const { return current_; }
  // 0Eh. Also mounts the drive's volume afresh, so a diskette changed since
  // the last look is seen; a number past the last drive changes nothing.
  // watch is asked between the steps of a long read of the diskette (an
  // archive's members judged); when it says stop, the drive is left empty.
  void SelectDrive(int drive, const ReadWatch& watch = {});
  // The user changes the diskette: the drive holds path from now on, mounted
  // at once as SelectDrive mounts it.
  void InsertDiskette(int drive, std::string path);
  // Nothing changes the drive's medium while this PC runs but InsertDiskette
  // (the batch's drives): selecting the drive no longer looks at it again.
  void HoldMedium(int drive);
  // Whether the drive's medium (A: is 0) was read only in part (Volume::ReadInPart).
  bool ReadInPart(int drive) const;
  // 47h: the path without drive and leading "\" ("" in the root).
  std::optional<std::string> CurrentDirectory(int drive) const;
  // 3Bh: "\"-absolute or relative, with an optional drive. Unlike DOS it
  // takes paths past 63 characters, which images made elsewhere can hold, so
  // every directory listed can be entered.
  bool ChangeDirectory(std::string_view path);
  // 36h: sectors a cluster (AX), free clusters (BX), bytes a sector (CX),
  // clusters (DX); AX is FFFFh, the rest 0, for a drive that cannot answer.
  VolumeSpace GetDiskFreeSpace(int drive);
  // 11h with an extended FCB asking for the volume label: its 11 characters
  // as stored.
  std::optional<ShortName> VolumeLabel(int drive);
  // 3Dh, 3Fh until the end, 3Eh: the bytes of a file (at most max_bytes).
  std::optional<std::string> ReadFile(std::string_view name, std::size_t max_bytes = kMaxFileBytes);
  // 2Ah.
  Date GetDate() { return clock_.Today(); }

 private:
  struct Drive {
    std::string path;
    std::optional<FileStamp> stamp;  // of the image mounted
    std::unique_ptr<Volume> volume;
    VolumePath current;
    bool held = false;  // mounted once for good
  };
  // A name with its drive and directory, as a DOS call gives it.
  struct Location {
    int drive = 0;
    VolumePath dir;
    std::string name;
  };

  void Mount(int drive, const ReadWatch& watch = {});
  Volume* VolumeOf(int drive) const;
  // The drive of a call numbered 0 = current, 1 = A:; -1 when there is none.
  int DriveOf(int number) const;
  std::optional<Location> Locate(std::string_view text) const;

  Clock& clock_;
  std::array<Drive, kDrives> drives_;
  int current_ = kDriveC;
};

}  // namespace pc
