#include "pc/archive_image.h"

#include <memory>

#include "pc/archive_reader.h"
#include "pc/image_source.h"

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
  // libarchive fills all it is asked for: a head asks for no more.
  std::vector<std::uint8_t> block(head_only ? kHeadBytes : kBlockBytes);
  while (!head_only || bytes.size() < kHeadBytes) {
    const long n = reader.Read(block.data(), block.size() - (head_only ? bytes.size() : 0));
    if (n < 0) return reader.Error();
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxMemoryImageBytes) return kTooLarge;
    bytes.insert(bytes.end(), block.begin(), block.begin() + n);
  }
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

}  // namespace

OpenResult<ArchiveMemberSource> OpenArchiveMember(const std::string& path,
                                                  const std::string& member) {
  using Opened = OpenResult<ArchiveMemberSource>;
  std::string why;
  std::shared_ptr<ArchiveReader> reader = LastReader(path, why);
  if (!reader) return Opened::Failure(why);
  if (!reader->Find(member)) {
    return Opened::Failure(reader->Error().empty() ? "archive holds no member " + member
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
                                          const IsDisketteImage& is_diskette) {
  std::vector<std::string> names;
  EachFile(path, ArchiveReading::kHeads, [&](ArchiveReader& reader) {
    // The head tells, with the size where the archive gives it.
    const std::optional<std::uint64_t> sized = reader.Current().size;
    std::vector<std::uint8_t> bytes;
    if (!ReadData(reader, bytes, sized.has_value()).empty()) return;
    if (is_diskette(reader.Current().name, bytes, sized.value_or(bytes.size()))) {
      names.push_back(reader.Current().name);
    }
  });
  return names;
}

}  // namespace pc
