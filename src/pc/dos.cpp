/*
 * Answers DOS-style file calls for a set of lettered drives, each backed by a volume opened from a
 * path. Locate splits the text of a path into a drive, a folder and a last name, which the file
 * and folder calls pass on to the drive's Volume. Each drive keeps its own current folder. Mount
 * is where volumes are opened and a changed file is noticed; the lookups use what was last mounted
 * and fail on a drive without a volume.
 */
#include "pc/dos.h"

#include <algorithm>

#include "media/open_volume.h"
#include "media/short_name.h"

namespace pc {

namespace {

bool Separator(char c) { return c == '\\' || c == '/'; }

// One directory step of a path: "." stays, ".." goes up, a name goes down.
bool Step(VolumePath& dir, std::string_view part) {
  // Empty parts come from doubled separators and change nothing.
  if (part.empty() || part == ".") return true;
  if (part == "..") {
    // The root has no parent, so a path that climbs above it is refused.
    if (dir.empty()) return false;
    dir.pop_back();
    return true;
  }
  const auto name = ToShortName(part);
  if (!name || HasWildcards(*name)) return false;
  dir.push_back(*name);
  return true;
}

std::string JoinPath(const VolumePath& dir) {
  std::string text;
  for (const ShortName& name : dir) {
    if (!text.empty()) text += '\\';
    text += DisplayText(name).View();
  }
  return text;
}

bool Wanted(const DirEntry& e, std::uint8_t mask) {
  if (mask == attr::kVolumeLabel) return e.attributes & attr::kVolumeLabel;
  if (e.attributes & attr::kVolumeLabel) return false;
  const std::uint8_t special = attr::kHidden | attr::kSystem | attr::kDirectory;
  // Each special bit of the entry must also be in the mask: mask 0 refuses a hidden file, and
  // kDirectory adds folders to the ordinary files but still no hidden ones.
  return (e.attributes & special & ~mask) == 0;
}

}  // namespace

NameText FoundName(const DirEntry& entry) {
  NameText name = DisplayText(entry.name);
  name.size = static_cast<std::size_t>(
      std::find(name.chars.begin(), name.chars.begin() + name.size, '\0') - name.chars.begin());
  return name;
}

bool SearchMatches::Takes(const DirEntry& entry) const {
  return Wanted(entry, attributes) && (any_name || NameMatches(pattern, entry.name));
}

int Dos::DriveOfLetter(char letter) {
  const char upper = static_cast<char>(letter & ~0x20);
  // Clearing bit 0x20 folds the case: 'a' (0x61) becomes 'A' (0x41), drive 0.
  return upper >= 'A' && upper < 'A' + kDrives ? upper - 'A' : -1;
}

Dos::Dos(Clock& clock, const std::array<std::string, kDrives>& paths) : clock_(clock) {
  for (int d = 0; d < kDrives; ++d) {
    drives_[d].path = paths[d];
    Mount(d);
  }
}

void Dos::Mount(int drive, const ReadWatch& watch) {
  Drive& d = drives_[drive];
  // A held drive that has no volume yet goes on, so its medium can still be opened later.
  if (d.held && d.volume) return;
  // A held medium's stamp is never compared.
  auto stamp = d.held ? std::nullopt : StampOf(d.path);
  // Without a stamp nothing shows that the file is unchanged, so it is opened again.
  if (d.volume && stamp && stamp == d.stamp) return;
  // The stamp is taken once the volume is: a read that a trap handler leaves
  // by an exception (F10, a restart) is made again at the next mount.
  d.volume = d.path.empty() ? nullptr : OpenVolume(d.path, watch).Take();
  // This stamp was read before the opening, so a change made during it shows up at the next mount.
  d.stamp = std::move(stamp);
  // The root needs no look: the current folder costs nothing until it is read.
  if (!d.current.empty() && (!d.volume || !d.volume->List(d.current))) d.current.clear();
}

Volume* Dos::VolumeOf(int drive) const {
  return drive >= 0 && drive < kDrives ? drives_[drive].volume.get() : nullptr;
}

int Dos::DriveOf(int number) const {
  if (number == 0) return current_;
  return number >= 1 && number <= kDrives ? number - 1 : -1;
}

void Dos::SelectDrive(int drive, const ReadWatch& watch) {
  if (drive < 0 || drive >= kDrives) return;
  current_ = drive;
  Mount(drive, watch);
}

void Dos::InsertDiskette(int drive, std::string path) {
  if (drive < 0 || drive >= kDrives) return;
  drives_[drive].path = std::move(path);
  // With the volume gone, Mount opens the new path even on a held drive. The current folder stays
  // if the new diskette has it too; otherwise Mount goes back to the root.
  drives_[drive].stamp.reset();
  drives_[drive].volume.reset();
  Mount(drive);
}

void Dos::HoldMedium(int drive) {
  if (drive >= 0 && drive < kDrives) drives_[drive].held = true;
}

bool Dos::ReadInPart(int drive) const {
  const Volume* volume = VolumeOf(drive);
  return volume != nullptr && volume->ReadInPart();
}

// Resolves text without checking that anything exists. With DOS as the current folder of A,
// "A:SUB\X.TXT" gives drive 0, folder DOS\SUB and name X.TXT; "A:\X.TXT" starts from the root
// instead. The last name is left as typed, possibly empty or "..", for the caller to judge.
std::optional<Dos::Location> Dos::Locate(std::string_view text) const {
  Location where;
  where.drive = current_;
  if (text.size() >= 2 && text[1] == ':') {
    where.drive = DriveOfLetter(text[0]);
    if (where.drive < 0) return std::nullopt;
    text.remove_prefix(2);
  }
  if (!text.empty() && Separator(text.front())) {
    text.remove_prefix(1);
  } else {
    where.dir = drives_[where.drive].current;
  }
  const auto last = std::find_if(text.rbegin(), text.rend(), Separator).base();
  where.name = std::string(last, text.end());
  std::string_view dirs(text.begin(), last);
  while (!dirs.empty()) {
    const auto end = std::find_if(dirs.begin(), dirs.end(), Separator);
    if (!Step(where.dir, std::string_view(dirs.begin(), end))) return std::nullopt;
    dirs.remove_prefix(std::min(dirs.size(), static_cast<std::size_t>(end - dirs.begin()) + 1));
  }
  return where;
}

std::optional<SearchMatches> Dos::FindAll(std::string_view pattern, std::uint8_t attributes) {
  const auto where = Locate(pattern);
  if (!where) return std::nullopt;
  Volume* volume = VolumeOf(where->drive);
  const auto name = ToShortName(where->name);
  if (!volume || !name) return std::nullopt;
  Listing entries =
      HasWildcards(*name) ? volume->List(where->dir) : volume->ListNamed(where->dir, *name);
  if (!entries) return std::nullopt;
  // A pattern of nothing but '?' fits every name, so Takes can skip the comparison for each entry.
  const bool any_name = std::all_of(name->begin(), name->end(), [](char c) { return c == '?'; });
  return SearchMatches{*name, attributes, std::move(entries), any_name};
}

std::optional<std::string> Dos::CurrentDirectory(int drive) const {
  const int d = DriveOf(drive);
  // This also stops an invalid drive number, for which DriveOf gives -1, before it indexes
  // drives_.
  if (!VolumeOf(d)) return std::nullopt;
  return JoinPath(drives_[d].current);
}

bool Dos::ChangeDirectory(std::string_view path) {
  auto where = Locate(path);
  // The last name is a folder step here too, so ".." works, and "A:\" with its empty name leads to
  // the root.
  if (!where || !Step(where->dir, where->name)) return false;
  Volume* volume = VolumeOf(where->drive);
  if (!volume || !volume->List(where->dir)) return false;
  // Stored only once the folder has been listed, so a failed change leaves the old one. The
  // current drive does not change.
  drives_[where->drive].current = std::move(where->dir);
  return true;
}

VolumeSpace Dos::GetDiskFreeSpace(int drive) {
  Volume* volume = VolumeOf(DriveOf(drive));
  const auto space = volume ? volume->Space() : std::nullopt;
  // 0xFFFF sectors per cluster marks failure, as DOS reports an invalid drive.
  return space.value_or(VolumeSpace{.sectors_per_cluster = 0xFFFF});
}

std::optional<ShortName> Dos::VolumeLabel(int drive) {
  Volume* volume = VolumeOf(DriveOf(drive));
  return volume ? volume->Label() : std::nullopt;
}

std::optional<std::string> Dos::ReadFile(std::string_view name, std::size_t max_bytes) {
  const auto where = Locate(name);
  if (!where) return std::nullopt;
  Volume* volume = VolumeOf(where->drive);
  const auto file = ToShortName(where->name);
  if (!volume || !file || HasWildcards(*file) || where->name.empty()) return std::nullopt;
  return volume->Read(where->dir, *file, max_bytes);
}

}  // namespace pc
