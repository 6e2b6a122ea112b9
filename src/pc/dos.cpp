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
    text += DisplayText(name).View();
  }
  return text;
}

bool Wanted(const DirEntry& e, std::uint8_t mask) {
  if (mask == attr::kVolumeLabel) return e.attributes & attr::kVolumeLabel;
  if (e.attributes & attr::kVolumeLabel) return false;
  const std::uint8_t special = attr::kHidden | attr::kSystem | attr::kDirectory;
  return (e.attributes & special & ~mask) == 0;
}

// Offsets in the transfer area.
constexpr std::size_t kSearchDrive = 0;
constexpr std::size_t kSearchPattern = 1;
constexpr std::size_t kSearchAttributes = 12;
constexpr std::size_t kSearchId = 15;
constexpr std::size_t kAttributes = 21;
constexpr std::size_t kTime = 22;
constexpr std::size_t kDate = 24;
constexpr std::size_t kSize = 26;
constexpr std::size_t kName = 30;  // NUL-terminated, 13 bytes
constexpr std::size_t kResultBytes = 43;

void PutWord(TransferArea& area, std::size_t at, std::uint16_t value) {
  area[at] = static_cast<std::uint8_t>(value);
  area[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutDword(TransferArea& area, std::size_t at, std::uint32_t value) {
  PutWord(area, at, static_cast<std::uint16_t>(value));
  PutWord(area, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t GetWord(const TransferArea& area, std::size_t at) { return Le16(&area[at]); }

std::uint32_t GetDword(const TransferArea& area, std::size_t at) { return Le32(&area[at]); }

}  // namespace

void PutFound(TransferArea& area, const DirEntry& entry) {
  area[kAttributes] = entry.attributes;
  PutWord(area, kTime, entry.time);
  PutWord(area, kDate, entry.date);
  PutDword(area, kSize, entry.size);
  const NameText name = DisplayText(entry.name);
  std::copy_n(name.chars.begin(), name.size, area.begin() + kName);
  std::fill(area.begin() + static_cast<std::ptrdiff_t>(kName + name.size),
            area.begin() + kResultBytes, std::uint8_t{0});
}

Found GetFound(const TransferArea& area) {
  Found found{area[kAttributes], GetWord(area, kTime), GetWord(area, kDate), GetDword(area, kSize),
              ""};
  for (std::size_t at = kName; at < kResultBytes && area[at] != 0; ++at) {
    found.name += static_cast<char>(area[at]);
  }
  return found;
}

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
  auto stamp = StampOf(d.path);
  if (d.volume && stamp && stamp == d.stamp) return;
  // The stamp is taken once the volume is: a read that a trap handler leaves
  // by an exception (F10, a restart) is made again at the next mount.
  d.volume = d.path.empty() ? nullptr : OpenVolume(d.path, watch).Take();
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
  drives_[drive].stamp.reset();
  Mount(drive);
}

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
  const bool any_name = std::all_of(name->begin(), name->end(), [](char c) { return c == '?'; });
  return SearchMatches{where->drive, *name, attributes, std::move(entries), any_name};
}

bool Dos::FindFirst(std::string_view pattern, std::uint8_t attributes) {
  if (area_ == nullptr) return false;
  auto matches = FindAll(pattern, attributes);
  if (!matches) return false;
  std::erase_if(searches_, [&](const Search& s) { return s.area == area_; });
  if (searches_.size() >= kMaxSearches) searches_.pop_front();
  searches_.push_back(Search{next_search_id_++, area_, std::move(*matches), 0});
  return Continue(searches_.back());
}

bool Dos::FindNext() {
  if (area_ == nullptr) return false;
  const std::uint32_t id = GetDword(*area_, kSearchId);
  const auto search = std::find_if(searches_.begin(), searches_.end(),
                                   [&](const Search& s) { return s.area == area_ && s.id == id; });
  return search != searches_.end() && Continue(*search);
}

bool Dos::Continue(Search& search) {
  const std::vector<DirEntry>& entries = *search.matches.entries;
  while (search.next < entries.size()) {
    const DirEntry& e = entries[search.next++];
    if (search.matches.Takes(e)) {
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
  std::fill(area.begin(), area.begin() + kResultBytes, std::uint8_t{0});
  area[kSearchDrive] = static_cast<std::uint8_t>(search.matches.drive);
  std::copy(search.matches.pattern.begin(), search.matches.pattern.end(),
            area.begin() + kSearchPattern);
  area[kSearchAttributes] = search.matches.attributes;
  PutDword(area, kSearchId, search.id);
  PutFound(area, e);
}

}  // namespace pc
