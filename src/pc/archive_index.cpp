#include "pc/archive_index.h"

#include <map>
#include <mutex>

namespace pc {

namespace {

bool Same(const ArchiveReader::Member& read, const ArchiveIndex::Member& indexed) {
  return read.name == indexed.name && read.size == indexed.size;
}

// The members as libarchive walks the zip, headers only; nothing when it is
// not a zip read straight from its file, or cannot be read to its end.
std::optional<ArchiveIndex> Walked(const std::string& path) {
  auto reader = ArchiveReader::Open(path, ArchiveReading::kHeads);
  if (!reader) return std::nullopt;
  ArchiveIndex index{reader->Stamp(), {}};
  while (reader->Next()) {
    if (index.members.empty() && !reader->PlainZip()) return std::nullopt;
    index.members.push_back({reader->Current().name, reader->Current().size, 0});
  }
  if (!reader->Error().empty() || index.members.empty()) return std::nullopt;
  return index;
}

// Gives each member its place, read from the local headers in the file's
// order; false when they do not name the members walked, one for one.
bool Placed(const std::string& path, ArchiveIndex& index) {
  auto reader = ArchiveReader::OpenAt(path, 0, ArchiveReading::kHeads);
  if (!reader || reader->Stamp() != index.stamp) return false;
  for (ArchiveIndex::Member& member : index.members) {
    if (!reader->Next() || !Same(reader->Current(), member)) return false;
    member.place = reader->Place();
  }
  return !reader->Next() && reader->Error().empty();
}

std::shared_ptr<const ArchiveIndex> Made(const std::string& path) {
  std::optional<ArchiveIndex> index = Walked(path);
  if (!index || !Placed(path, *index)) return nullptr;
  return std::make_shared<const ArchiveIndex>(std::move(*index));
}

}  // namespace

std::optional<std::size_t> ArchiveIndex::Find(const std::string& name) const {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].name == name) return i;
  }
  return std::nullopt;
}

std::shared_ptr<const ArchiveIndex> IndexOf(const std::string& path) {
  // Of each archive path: its stamp when last looked at, and the index (none
  // for an archive that has none).
  struct Known {
    FileStamp stamp;
    std::shared_ptr<const ArchiveIndex> index;
  };
  static std::mutex mutex;
  static std::map<std::string, Known>& known = *new std::map<std::string, Known>;
  const std::optional<FileStamp> now = FileStampOf(path);
  if (!now) return nullptr;
  const std::lock_guard lock(mutex);
  const auto it = known.find(path);
  if (it != known.end() && it->second.stamp == *now) return it->second.index;
  std::shared_ptr<const ArchiveIndex> index = Made(path);
  // An index is of the file as it was read: one changed meanwhile is looked at again.
  known[path] = Known{index ? index->stamp : *now, index};
  return index;
}

OpenResult<ArchiveReader> OpenIndexed(const std::string& path, const ArchiveIndex& index,
                                      std::size_t i, ArchiveReading reading) {
  using Opened = OpenResult<ArchiveReader>;
  const ArchiveIndex::Member& member = index.members.at(i);
  auto reader = ArchiveReader::OpenAt(path, member.place, reading);
  if (!reader) return reader;
  if (reader->Stamp() != index.stamp || !reader->Next() || !Same(reader->Current(), member)) {
    return Opened::Failure(CannotReadArchive(nullptr));
  }
  return reader;
}

}  // namespace pc
