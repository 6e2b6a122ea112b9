#include "images/archive_image.h"

#include <atomic>
#include <memory>

#include "images/archive_index.h"
#include "images/archive_reader.h"
#include "images/image_source.h"
#include "base/quote.h"
#include "base/side_by_side.h"

namespace pc {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::size_t kHeadBytes = 4096;
const char* const kTooLarge = "image larger than 64 MB";

// Reads the current member into bytes, or only its first kHeadBytes; why
// not, when it cannot be read or is larger than any diskette image we
// unpack, whatever its header claims.
std::string ReadData(ArchiveReader& reader, std::vector<std::uint8_t>& bytes,
                     bool head_only = false) {
  const std::optional<std::uint64_t> size = reader.Current().size;
  if (size && *size > kMaxMemoryImageBytes) return kTooLarge;
  // Read in place, into room made for the size the header gives: room only,
  // since a header may claim more than the member holds. libarchive fills
  // all it is asked for: a head asks for no more.
  if (size && !head_only) bytes.reserve(static_cast<std::size_t>(*size) + kBlockBytes);
  std::size_t filled = 0;
  while (!head_only || filled < kHeadBytes) {
    const std::size_t ask = head_only ? kHeadBytes - filled : kBlockBytes;
    bytes.resize(filled + ask);
    const long n = reader.Read(bytes.data() + filled, ask);
    if (n < 0) return reader.Error();
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    if (filled > kMaxMemoryImageBytes) return kTooLarge;
  }
  bytes.resize(filled);
  return "";
}

// Calls visit for every file member; why the archive could not be read, if
// it could not.
template <typename Visit>
std::string EachFile(const std::string& path, ArchiveReading reading, Visit visit) {
  auto reader = ArchiveReader::Open(path, reading);
  if (!reader) return reader.Reason();
  while (reader->Next()) visit(*reader);
  return reader->Error();
}

// The archive this thread read last, still open where its last member was
// read; opened afresh for another archive or once the file has changed.
// Nothing, with the reason in why, when it cannot be read.
std::shared_ptr<ArchiveReader> LastReader(const std::string& path, std::string& why) {
  thread_local std::string last_path;
  thread_local std::shared_ptr<ArchiveReader> last;
  if (!last || last_path != path || !last->Reads(path)) {
    last.reset();
    auto opened = ArchiveReader::Open(path);
    if (!opened) {
      why = opened.Reason();
      return nullptr;
    }
    last = std::move(opened).Take();
    last_path = path;
  }
  return last;
}

// Whether the member the reader stands at is a diskette image, judged by its
// head, with the size where the archive gives it; nothing when its head
// cannot be read.
std::optional<bool> Judged(ArchiveReader& reader, const IsDisketteImage& is_diskette) {
  const std::optional<std::uint64_t> sized = reader.Current().size;
  std::vector<std::uint8_t> bytes;
  const std::string why = ReadData(reader, bytes, sized.has_value());
  if (why == kTooLarge) return false;
  if (!why.empty()) return std::nullopt;
  return is_diskette(reader.Current().name, bytes, sized.value_or(bytes.size()));
}

// The names of the indexed members that are diskette images, each judged by
// a reader of its own, side by side; nothing when a head cannot be read,
// since walking the archive would then stop there, or pass it.
std::optional<std::vector<std::string>> JudgedSideBySide(const std::string& path,
                                                         const ArchiveIndex& index,
                                                         const IsDisketteImage& is_diskette,
                                                         int jobs) {
  std::vector<char> diskette(index.members.size());
  std::atomic<bool> unread{false};
  SideBySide(index.members.size(), jobs, [&](std::size_t i) {
    auto reader = OpenIndexed(path, index, i, ArchiveReading::kHeads);
    const std::optional<bool> judged =
        reader ? Judged(*reader, is_diskette) : std::optional<bool>();
    if (!judged) unread = true;
    diskette[i] = judged.value_or(false);
  });
  if (unread) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < diskette.size(); ++i) {
    if (diskette[i]) names.push_back(index.members[i].name);
  }
  return names;
}

// The member read at its place in a zip; nothing when it has none.
std::shared_ptr<ArchiveReader> IndexedReader(const std::string& path, const std::string& member) {
  const std::shared_ptr<const ArchiveIndex> index = IndexOf(path);
  const std::optional<std::size_t> at = index ? index->Find(member) : std::nullopt;
  if (!at) return nullptr;
  auto reader = OpenIndexed(path, *index, *at, ArchiveReading::kMembers);
  return reader ? std::move(reader).Take() : nullptr;
}

}  // namespace

OpenResult<ArchiveMemberSource> OpenArchiveMember(const std::string& path,
                                                  const std::string& member) {
  using Opened = OpenResult<ArchiveMemberSource>;
  if (auto indexed = IndexedReader(path, member)) return ArchiveMemberSource::Open(indexed);
  std::string why;
  std::shared_ptr<ArchiveReader> reader = LastReader(path, why);
  if (!reader) return Opened::Failure(why);
  if (!reader->Find(member)) {
    return Opened::Failure(reader->Error().empty() ? "archive holds no member " + QuoteName(member)
                                                   : reader->Error());
  }
  return ArchiveMemberSource::Open(std::move(reader));
}

OpenResult<ArchiveMember> ReadOnlyDiskette(const std::string& path,
                                           const IsDisketteImage& is_diskette) {
  using Opened = OpenResult<ArchiveMember>;
  std::unique_ptr<ArchiveMember> found;
  std::string failure;  // of the last member that could not be read
  int images = 0;
  const std::string stopped = EachFile(path, ArchiveReading::kMembers, [&](ArchiveReader& reader) {
    std::vector<std::uint8_t> bytes;
    if (std::string why = ReadData(reader, bytes); !why.empty()) {
      failure = std::move(why);
      return;
    }
    if (is_diskette(reader.Current().name, bytes, bytes.size())) {
      ++images;
      if (!found) found.reset(new ArchiveMember{reader.Current().name, std::move(bytes)});
    }
  });
  if (!stopped.empty()) return Opened::Failure(stopped);
  if (images > 1) {
    return Opened::Failure("archive holds " + std::to_string(images) +
                           " diskette images; name one as ARCHIVE#MEMBER");
  }
  if (!found) return Opened::Failure(failure.empty() ? "archive holds no diskette image" : failure);
  return found;
}

std::vector<std::string> ArchiveDiskettes(const std::string& path,
                                          const IsDisketteImage& is_diskette, int jobs) {
  if (const std::shared_ptr<const ArchiveIndex> index = IndexOf(path)) {
    if (auto names = JudgedSideBySide(path, *index, is_diskette, jobs)) return *names;
  }
  std::vector<std::string> names;
  EachFile(path, ArchiveReading::kHeads, [&](ArchiveReader& reader) {
    if (Judged(reader, is_diskette).value_or(false)) names.push_back(reader.Current().name);
  });
  return names;
}

}  // namespace pc
