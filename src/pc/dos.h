#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/clock.h"
#include "pc/open_volume.h"
#include "pc/read_watch.h"
#include "pc/short_name.h"
#include "pc/volume.h"

namespace pc {

// The disk transfer area a caller owns; find first and find next fill its
// first 43 bytes with the DOS search result.
using TransferArea = std::array<std::uint8_t, 46>;

// The fields of the DOS search result a caller reads, decoded.
struct Found {
  std::uint8_t attributes = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;
  std::string name;  // as DOS reports it: "README.TXT"
};

// The search result's layout, bytes 21-42 of the transfer area (0-20 hold
// the search state): written by find first and find next, read by callers.
void PutFound(TransferArea& area, const DirEntry& entry);
Found GetFound(const TransferArea& area);
// The name the search result gives for an entry: a NUL in a stored name ends
// it there.
NameText FoundName(const DirEntry& entry);

// What a search finds, taken at once instead of one entry a call: the listing
// find first reads and the test find next puts each entry to.
struct SearchMatches {
  int drive = 0;
  ShortName pattern{};
  std::uint8_t attributes = 0;
  Listing entries;        // never null
  bool any_name = false;  // the pattern is all "?": only the attributes decide

  // Whether find first or find next would report the entry.
  bool Takes(const DirEntry& entry) const;
};

// What function 36h returns: AX, BX, CX, DX. AX is FFFFh for a drive that
// cannot answer.
struct DiskFreeSpace {
  std::uint16_t sectors_per_cluster = 0xFFFF;  // AX
  std::uint16_t free_clusters = 0;             // BX
  std::uint16_t bytes_per_sector = 0;          // CX
  std::uint16_t total_clusters = 0;            // DX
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

  // 1Ah. The area must stay valid until it is replaced or cleared (nullptr).
  void SetTransferArea(TransferArea* area) { area_ = area; }
  // 4Eh: pattern with optional drive and path ("B:\GAMES\*.*"); false when
  // nothing matches, the path is bad or the drive cannot be read.
  bool FindFirst(std::string_view pattern, std::uint8_t attributes);
  // 4Fh: the next match of the search in the transfer area.
  bool FindNext();
  // What find first and find next would report for pattern, in their order,
  // without a transfer area; nothing where find first fails for any reason
  // but a directory without a match.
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
  // 47h: the path without drive and leading "\" ("" in the root).
  std::optional<std::string> CurrentDirectory(int drive) const;
  // 3Bh: "\"-absolute or relative, with an optional drive. Unlike DOS it
  // takes paths past 63 characters, which images made elsewhere can hold, so
  // every directory listed can be entered.
  bool ChangeDirectory(std::string_view path);
  // 36h.
  DiskFreeSpace GetDiskFreeSpace(int drive);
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
  };
  // A name with its drive and directory, as a DOS call gives it.
  struct Location {
    int drive = 0;
    VolumePath dir;
    std::string name;
  };
  struct Search {
    std::uint32_t id = 0;
    const TransferArea* area = nullptr;
    SearchMatches matches;
    std::size_t next = 0;
  };

  void Mount(int drive, const ReadWatch& watch = {});
  Volume* VolumeOf(int drive) const;
  // The drive of a call numbered 0 = current, 1 = A:; -1 when there is none.
  int DriveOf(int number) const;
  std::optional<Location> Locate(std::string_view text) const;
  bool Continue(Search& search);
  // The 43-byte search result; bytes 0-20 keep drive, pattern, attribute
  // mask and the number of the search.
  void Fill(const Search& search, const DirEntry& e);

  Clock& clock_;
  std::array<Drive, kDrives> drives_;
  int current_ = kDriveC;
  TransferArea* area_ = nullptr;
  std::deque<Search> searches_;
  std::uint32_t next_search_id_ = 1;
};

}  // namespace pc
