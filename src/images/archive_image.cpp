#include "images/archive_image.h"

#include <atomic>
#include <memory>

#include "base/quote.h"
#include "base/side_by_side.h"
#include "images/archive_index.h"
#include "images/archive_reader.h"
#include "images/fat_boot.h"
#include "images/image_source.h"

namespace pc {

namespace {

// A member unpacked whole is read this many bytes at a time, the watch asked
// after each.
constexpr std::size_t kUnpackBlockBytes = 1 << 16;

// Reads the current member into bytes, or only its first kJudgedHeadBytes; why
// not, when it cannot be read, is larger than any diskette image we unpack,
// whatever its header claims, or watch, asked after each block of a whole
// member, said stop.
std::string ReadData(ArchiveReader& reader, std::vector<std::uint8_t>& bytes, bool head_only,
                     const ReadWatch& watch) {
  const std::optional<std::uint64_t> size = reader.Current().size;
  if (size && *size > kMaxMemoryImageBytes) return kTooLargeReason;
  // Read in place, into room made for the size the header gives: room only,
  // since a header may claim more than the member holds. libarchive fills
  // all it is asked for: a head asks for no more.
  if (size && !head_only) bytes.reserve(static_cast<std::size_t>(*size) + kUnpackBlockBytes);
  std::size_t filled = 0;
  while (!head_only || filled < kJudgedHeadBytes) {
    const std::size_t ask = head_only ? kJudgedHeadBytes - filled : kUnpackBlockBytes;
    bytes.resize(filled + ask);
    const long n = reader.Read(bytes.data() + filled, ask);
    if (n < 0) return reader.Error();
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    if (filled > kMaxMemoryImageBytes) return kTooLargeReason;
    if (!head_only && !GoesOn(watch)) return kReadStopped;
  }
  bytes.resize(filled);
  return "";
}

// The archive this thread read last (not a zip read at its members' places),
// kept open where its last member was read, so that the batch, asking for
// its members in order, reaches each from the one before. Forgotten for
// another archive, once the file has changed, and when the thread ends.
struct LastArchive {
  std::string path;
  std::shared_ptr<ArchiveReader> reader;
};

LastArchive& ThisThreadsArchive() {
  thread_local LastArchive last;
  return last;
}

// The reader of ThisThreadsArchive(), or of path opened afresh; nothing, with
// the reason in why, when it cannot be read.
std::shared_ptr<ArchiveReader> LastReader(const std::string& path, std::string& why) {
  LastArchive& last = ThisThreadsArchive();
  if (!last.reader || last.path != path || !last.reader->Reads(path)) {
    last.reader.reset();
    auto opened = ArchiveReader::Open(path);
    if (!opened) {
      why = opened.Reason();
      return nullptr;
    }
    last = LastArchive{path, std::move(opened).Take()};
  }
  return last.reader;
}

// The member the reader stands at, judged by its head, with the size where
// the archive gives it.
JudgedMember Judge(ArchiveReader& reader, const IsDisketteImage& is_diskette,
                   const ReadWatch& watch) {
  const ArchiveReader::Member& member = reader.Current();
  JudgedMember judged{member.name, member.size, false, ""};
  std::vector<std::uint8_t> bytes;
  judged.why = ReadData(reader, bytes, member.size.has_value(), watch);
  if (judged.why.empty()) {
    judged.diskette = is_diskette(member.name, bytes, member.size.value_or(bytes.size()));
  }
  return judged;
}

// The members judged one after another by one reader walking the archive.
JudgedArchive JudgedInTurn(const std::string& path, const IsDisketteImage& is_diskette,
                           const ReadWatch& watch) {
  auto reader = ArchiveReader::Open(path, ArchiveReading::kHeads);
  if (!reader) return {{}, reader.Reason()};
  JudgedArchive judged;
  while (reader->Next()) {
    judged.lone_file = reader->LoneCompressedFile();
    judged.members.push_back(Judge(*reader, is_diskette, watch));
    if (judged.members.back().why == kReadStopped || !reader->PassOn(watch)) {
      return {{}, kReadStopped};
    }
  }
  judged.error = reader->Error();
  return judged;
}

// The indexed members, each judged by a reader of its own, side by side;
// nothing when a head cannot be read, since walking the archive would then
// stop there, or pass it.
std::optional<JudgedArchive> JudgedSideBySide(const std::string& path, const ArchiveIndex& index,
                                              const IsDisketteImage& is_diskette, int jobs,
                                              const ReadWatch& watch) {
  JudgedArchive judged;
  judged.members.resize(index.members.size());
  std::atomic<bool> unread{false};
  const bool finished = SideBySide(
      index.members.size(), jobs,
      [&](std::size_t i) {
        auto reader = OpenIndexed(path, index, i, ArchiveReading::kHeads);
        if (!reader) {
          unread = true;
          return;
        }
        JudgedMember& member = judged.members[i];
        member = Judge(*reader, is_diskette, {});
        if (!member.why.empty() && member.why != kTooLargeReason) unread = true;
      },
      watch);
  if (!finished) return JudgedArchive{{}, kReadStopped};
  if (unread) return std::nullopt;
  judged.indexed = true;
  return judged;
}

// The member read at its place in a zip; nothing when it has none, or
// stopped set when watch said stop.
std::shared_ptr<ArchiveReader> IndexedReader(const std::string& path, const std::string& member,
                                             const ReadWatch& watch, bool& stopped) {
  const std::shared_ptr<const ArchiveIndex> index = IndexOf(path, watch, &stopped);
  const std::optional<std::size_t> at = index ? index->Find(member) : std::nullopt;
  if (!at) return nullptr;
  auto reader = OpenIndexed(path, *index, *at, ArchiveReading::kMembers);
  return reader ? std::move(reader).Take() : nullptr;
}

// File member i of the archive at path, unpacked whole, to the checksum at
// its end; i as the index numbers the members where indexed, else as a walk
// does (the walk of a damaged zip may find other members than its index).
OpenResult<ArchiveMember> UnpackedWhole(const std::string& path, std::size_t i, bool indexed,
                                        const ReadWatch& watch) {
  using Opened = OpenResult<ArchiveMember>;
  const std::shared_ptr<const ArchiveIndex> index = indexed ? IndexOf(path) : nullptr;
  auto reader =
      index ? OpenIndexed(path, *index, i, ArchiveReading::kMembers) : ArchiveReader::Open(path);
  if (!reader) return Opened::Failure(reader.Reason());
  if (!index && !reader->Reach(i, watch)) {
    return Opened::Failure(reader->Error().empty() ? CannotReadArchive(nullptr) : reader->Error());
  }
  auto member = std::make_unique<ArchiveMember>(ArchiveMember{reader->Current().name, {}});
  if (std::string why = ReadData(*reader, member->bytes, false, watch); !why.empty()) {
    return Opened::Failure(why);
  }
  return member;
}

}  // namespace

JudgedArchive JudgeMembers(const std::string& path, const IsDisketteImage& is_diskette, int jobs,
                           const ReadWatch& watch) {
  bool stopped = false;
  if (const std::shared_ptr<const ArchiveIndex> index = IndexOf(path, watch, &stopped)) {
    if (auto judged = JudgedSideBySide(path, *index, is_diskette, jobs, watch)) return *judged;
  }
  if (stopped) return {{}, kReadStopped};
  return JudgedInTurn(path, is_diskette, watch);
}

OpenResult<ArchiveMemberSource> OpenArchiveMember(const std::string& path,
                                                  const std::string& member,
                                                  const ReadWatch& watch) {
  using Opened = OpenResult<ArchiveMemberSource>;
  bool stopped = false;
  if (auto indexed = IndexedReader(path, member, watch, stopped)) {
    return ArchiveMemberSource::Open(indexed);
  }
  if (stopped) return Opened::Failure(kReadStopped);
  std::string why;
  std::shared_ptr<ArchiveReader> reader = LastReader(path, why);
  if (!reader) return Opened::Failure(why);
  if (!reader->Find(member, watch)) {
    return Opened::Failure(reader->Error().empty() ? "archive holds no member " + QuoteName(member)
                                                   : reader->Error());
  }
  return ArchiveMemberSource::Open(std::move(reader));
}

OpenResult<ArchiveMember> ReadOnlyDiskette(const std::string& path,
                                           const IsDisketteImage& is_diskette, int jobs,
                                           const ReadWatch& watch) {
  using Opened = OpenResult<ArchiveMember>;
  const JudgedArchive judged = JudgeMembers(path, is_diskette, jobs, watch);
  if (!judged.error.empty()) return Opened::Failure(judged.error);
  std::optional<std::size_t> found;
  int images = 0;
  std::string failure;  // of the last member that could not be read
  for (std::size_t i = 0; i < judged.members.size(); ++i) {
    const JudgedMember& member = judged.members[i];
    if (!member.why.empty()) failure = member.why;
    if (!member.diskette) continue;
    ++images;
    if (!found) found = i;
  }
  if (images > 1) {
    return Opened::Failure("archive holds " + std::to_string(images) +
                           " diskette images; name one as ARCHIVE#MEMBER");
  }
  // A lone compressed file is the file it holds, not an archive of files.
  if (!found && failure.empty() && judged.lone_file) return Opened::Failure(kNotFatReason);
  if (!found) return Opened::Failure(failure.empty() ? "archive holds no diskette image" : failure);
  return UnpackedWhole(path, *found, judged.indexed, watch);
}

}  // namespace pc
