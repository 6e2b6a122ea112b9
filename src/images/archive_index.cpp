#include "images/archive_index.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace pc {

namespace {

bool Same(const ArchiveIndex::Member& a, const ArchiveIndex::Member& b) {
  return a.name == b.name && a.size == b.size;
}

// The file members as the reader walks a zip read straight from its file,
// headers only, each with its place where the reader tells it; nothing when
// the archive is another, the walk does not reach its end, or watch said
// stop (then stopped is set).
std::optional<ArchiveIndex> Walked(OpenResult<ArchiveReader> opened, bool placed,
                                   const ReadWatch& watch, bool& stopped) {
  if (!opened) return std::nullopt;
  ArchiveReader& reader = *opened;
  ArchiveIndex walked{reader.Stamp(), {}, {}};
  while (reader.Next()) {
    if (walked.members.empty() && !reader.PlainZip()) return std::nullopt;
    const ArchiveReader::Member& member = reader.Current();
    walked.members.push_back({member.name, member.size, placed ? reader.Place() : 0});
    if (!GoesOn(watch)) {
      stopped = true;
      return std::nullopt;
    }
  }
  if (!reader.Error().empty() || walked.members.empty()) return std::nullopt;
  return walked;
}

// The index when the walk from the central directory and the walk through
// the local headers agree. Both read headers alone, so in the small blocks
// of heads: a 16 KB block for each header copied 6 MB from the file for a
// zip of 200 images.
std::shared_ptr<const ArchiveIndex> Made(const std::string& path, const ReadWatch& watch,
                                         bool& stopped) {
  const std::optional<ArchiveIndex> central =
      Walked(ArchiveReader::Open(path, ArchiveReading::kHeads), false, watch, stopped);
  if (!central) return nullptr;
  std::optional<ArchiveIndex> local =
      Walked(ArchiveReader::OpenAt(path, 0, ArchiveReading::kHeads), true, watch, stopped);
  if (!local || central->stamp != local->stamp ||
      !std::equal(central->members.begin(), central->members.end(), local->members.begin(),
                  local->members.end(), Same)) {
    return nullptr;
  }
  for (std::size_t i = 0; i < local->members.size(); ++i) {
    local->first.emplace(local->members[i].name, i);
  }
  return std::make_shared<const ArchiveIndex>(std::move(*local));
}

// Every archive looked at in this run, by its path: its stamp then, and its
// index (none for an archive that has none), shared by all threads. An entry
// is forgotten when the file's stamp has changed (it is looked at again),
// else at the end of the run; a run looks at few archives.
struct KnownIndexes {
  struct Known {
    FileStamp stamp;
    std::shared_ptr<const ArchiveIndex> index;
  };
  static KnownIndexes& Get() {
    static KnownIndexes& all = *new KnownIndexes;
    return all;
  }
  std::mutex mutex;
  std::map<std::string, Known> of;
};

}  // namespace

std::optional<std::size_t> ArchiveIndex::Find(const std::string& name) const {
  const auto it = first.find(name);
  if (it == first.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<const ArchiveIndex> IndexOf(const std::string& path, const ReadWatch& watch,
                                            bool* stopped) {
  KnownIndexes& known = KnownIndexes::Get();
  const std::optional<FileStamp> now = FileStampOf(path);
  if (!now) return nullptr;
  {
    const std::lock_guard lock(known.mutex);
    const auto it = known.of.find(path);
    if (it != known.of.end() && it->second.stamp == *now) return it->second.index;
  }
  // Made outside the lock, so that other archives are indexed meanwhile.
  bool stopped_here = false;
  std::shared_ptr<const ArchiveIndex> index = Made(path, watch, stopped_here);
  if (stopped_here) {
    if (stopped) *stopped = true;
    return nullptr;
  }
  const std::lock_guard lock(known.mutex);
  // An index is of the file as it was read: one changed meanwhile is looked at again.
  known.of[path] = KnownIndexes::Known{index ? index->stamp : *now, index};
  return index;
}

OpenResult<ArchiveReader> OpenIndexed(const std::string& path, const ArchiveIndex& index,
                                      std::size_t i, ArchiveReading reading) {
  using Opened = OpenResult<ArchiveReader>;
  const ArchiveIndex::Member& member = index.members.at(i);
  auto reader = ArchiveReader::OpenAt(path, member.place, reading);
  if (!reader) return reader;
  if (reader->Stamp() != index.stamp || !reader->Next() ||
      !Same({reader->Current().name, reader->Current().size, 0}, member)) {
    return Opened::Failure(CannotReadArchive(nullptr));
  }
  return reader;
}

}  // namespace pc
