#include "pc/dos.h"

#include <algorithm>

#include "pc/little_endian.h"
#include "pc/open_volume.h"
#include "pc/short_name.h"

namespace pc {

namespace {

// Searches left unfinished (a find first alone) are forgotten past this many.
constexpr std::size_t kMaxSearches = 32;

bool Separator(char c) { return c == '\\' || c == '/'; }

// One directory step of a path: "." stays, ".." goes up, a name goes down.
bool Step(VolumePath& dir, std::string_view part) {
  if (part.empty() || part == ".") return true;
  if (part == "..") {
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
    text += DisplayName(name);
  }
  return text;
}

bool Wanted(const DirEntry& e, std::uint8_t mask) {
  if (mask == attr::kVolumeLabel) return e.attributes & attr::kVolumeLabel;
  if (e.attributes & attr::kVolumeLabel) return false;
  const std::uint8_t special = attr::kHidden | attr::kSystem | attr::kDirectory;
  return (e.attributes & special & ~mask) == 0;
}

void PutWord(TransferArea& area, std::size_t at, std::uint16_t value) {
  area[at] = static_cast<std::uint8_t>(value);
  area[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutDword(TransferArea& area, std::size_t at, std::uint32_t value) {
  PutWord(area, at, static_cast<std::uint16_t>(value));
  PutWord(area, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t SearchId(const TransferArea& area) {
  return Le32(&area[15]);
}

}  // namespace

Dos::Dos(Clock& clock, const std::array<std::string, kDrives>& paths) : clock_(clock) {
  for (int d = 0; d < kDrives; ++d) {
    drives_[d].path = paths[d];
    Mount(d);
  }
}

void Dos::Mount(int drive) {
  Drive& d = drives_[drive];
  d.volume = d.path.empty() ? nullptr : OpenVolume(d.path).Take();
  if (!d.volume || !d.volume->List(d.current)) d.current.clear();
}

Volume* Dos::VolumeOf(int drive) const {
  return drive >= 0 && drive < kDrives ? drives_[drive].volume.get() : nullptr;
}

int Dos::DriveOf(int number) const {
  if (number == 0) return current_;
  return number >= 1 && number <= kDrives ? number - 1 : -1;
}

void Dos::SelectDrive(int drive) {
  if (drive < 0 || drive >= kDrives) return;
  current_ = drive;
  Mount(drive);
}

void Dos::InsertDiskette(int drive, std::string path) {
  if (drive < 0 || drive >= kDrives) return;
  drives_[drive].path = std::move(path);
  Mount(drive);
}

std::optional<Dos::Location> Dos::Locate(std::string_view text) const {
  Location where;
  where.drive = current_;
  if (text.size() >= 2 && text[1] == ':') {
    const char letter = static_cast<char>(text[0] & ~0x20);
    if (letter < 'A' || letter >= 'A' + kDrives) return std::nullopt;
    where.drive = letter - 'A';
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

bool Dos::FindFirst(std::string_view pattern, std::uint8_t attributes) {
  if (area_ == nullptr) return false;
  const auto where = Locate(pattern);
  if (!where) return false;
  Volume* volume = VolumeOf(where->drive);
  const auto name = ToShortName(where->name);
  if (!volume || !name) return false;
  auto entries = volume->List(where->dir);
  if (!entries) return false;
  std::erase_if(searches_, [&](const Search& s) { return s.area == area_; });
  if (searches_.size() >= kMaxSearches) searches_.pop_front();
  searches_.push_back(
      Search{next_search_id_++, area_, where->drive, *name, attributes, std::move(*entries), 0});
  return Continue(searches_.back());
}

bool Dos::FindNext() {
  if (area_ == nullptr) return false;
  const std::uint32_t id = SearchId(*area_);
  const auto search = std::find_if(searches_.begin(), searches_.end(),
                                   [&](const Search& s) { return s.area == area_ && s.id == id; });
  return search != searches_.end() && Continue(*search);
}

bool Dos::Continue(Search& search) {
  while (search.next < search.entries.size()) {
    const DirEntry& e = search.entries[search.next++];
    if (Wanted(e, search.attributes) && NameMatches(search.pattern, e.name)) {
      Fill(search, e);
      return true;
    }
  }
  const std::uint32_t id = search.id;
  std::erase_if(searches_, [&](const Search& s) { return s.id == id; });
  return false;
}

std::optional<std::string> Dos::CurrentDirectory(int drive) const {
  const int d = DriveOf(drive);
  if (!VolumeOf(d)) return std::nullopt;
  return JoinPath(drives_[d].current);
}

bool Dos::ChangeDirectory(std::string_view path) {
  auto where = Locate(path);
  if (!where || !Step(where->dir, where->name)) return false;
  Volume* volume = VolumeOf(where->drive);
  if (!volume || !volume->List(where->dir)) return false;
  drives_[where->drive].current = std::move(where->dir);
  return true;
}

DiskFreeSpace Dos::GetDiskFreeSpace(int drive) {
  Volume* volume = VolumeOf(DriveOf(drive));
  const auto space = volume ? volume->Space() : std::nullopt;
  if (!space) return DiskFreeSpace{};
  return DiskFreeSpace{space->sectors_per_cluster, space->free_clusters, space->bytes_per_sector,
                       space->total_clusters};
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

void Dos::Fill(const Search& search, const DirEntry& e) {
  TransferArea& area = *area_;
  std::fill(area.begin(), area.begin() + 43, std::uint8_t{0});
  area[0] = static_cast<std::uint8_t>(search.drive);
  std::copy(search.pattern.begin(), search.pattern.end(), area.begin() + 1);
  area[12] = search.attributes;
  PutDword(area, 15, search.id);
  area[found::kAttributes] = e.attributes;
  PutWord(area, found::kTime, e.time);
  PutWord(area, found::kDate, e.date);
  PutDword(area, found::kSize, e.size);
  const std::string name = DisplayName(e.name);
  std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 12),
            area.begin() + found::kName);
}

}  // namespace pc
