#include "images/open_image.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "base/file_stamp.h"
#include "base/quote.h"
#include "images/archive_image.h"
#include "images/diskette_like.h"
#include "images/dsk_image.h"
#include "images/fat_boot.h"
#include "images/file_source.h"
#include "images/memory_source.h"
#include "images/nested_archive.h"
#include "images/partitions.h"
#include "images/read_ahead.h"

namespace pc {

namespace {

using Opened = OpenResult<ImageSource>;
using Bytes = std::vector<std::uint8_t>;

// What the first bytes of a file make it.
struct Magic {
  std::size_t offset;
  std::string_view bytes;
  const char* dsk_type;  // libdsk's driver; none for an archive
  const char* format;
};

using namespace std::string_view_literals;

constexpr Magic kMagics[] = {
    {0, "IMD "sv, "imd", "IMD"},
    {0, "TD\0"sv, "tele", "Teledisk"},
    {0, "td\0"sv, "tele", "Teledisk"},
    {0, "CQ\x14"sv, "qm", "CopyQM"},
    {0, "ACT Apricot disk image\x1a\x04"sv, "apridisk", "APRIDISK"},
    {0, "LBS\x01"sv, "ldbs", "LDBS"},
    {0, "EXTENDED CPC DSK File"sv, "edsk", "EDSK"},
    {0, "MV - CPC"sv, "dsk", "CPCEMU DSK"},
    {0, "\x1f\x8b"sv, nullptr, "gzip"},
    {0, "BZh"sv, nullptr, "bzip2"},
    {0, "\xfd\x37zXZ\0"sv, nullptr, "xz"},
    {0, "\x28\xb5\x2f\xfd"sv, nullptr, "zstd"},
    {0, "PK\x03\x04"sv, nullptr, "zip"},
    {0, "PK\x05\x06"sv, nullptr, "zip"},
    {0, "7z\xbc\xaf\x27\x1c"sv, nullptr, "7z"},
    {257, "ustar"sv, nullptr, "tar"},
};

// CFI has no magic number; its name tells it.
constexpr Magic kCfi = {0, ""sv, "cfi", "CFI"};

// A file is told by this many of its first bytes.
constexpr std::size_t kMagicBytes = 512;

const Magic* Recognise(const Bytes& head, const std::string& name) {
  for (const Magic& m : kMagics) {
    if (head.size() >= m.offset + m.bytes.size() &&
        std::equal(
            m.bytes.begin(), m.bytes.end(), head.begin() + static_cast<long>(m.offset),
            [](char want, std::uint8_t got) { return static_cast<std::uint8_t>(want) == got; })) {
      return &m;
    }
  }
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  if (lower.ends_with(".cfi")) return &kCfi;
  return nullptr;
}

Bytes Head(const Bytes& bytes) {
  return Bytes(bytes.begin(),
               bytes.begin() + static_cast<long>(std::min(bytes.size(), kMagicBytes)));
}

// The first bytes of an image of a given size, to judge it by.
class HeadSource : public ImageSource {
 public:
  HeadSource(const Bytes& head, std::uint64_t size) : head_(head), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    if (offset > head_.size() || bytes > head_.size() - offset) return false;
    if (bytes > 0) std::memcpy(buffer, head_.data() + offset, bytes);
    return true;
  }

 private:
  const Bytes& head_;
  std::uint64_t size_;
};

// An archive member is taken for a diskette image when it is one of libdsk's
// formats (a CFI by its name) or holds a FAT volume; an archive inside is
// none (its own members are judged apart).
bool LooksLikeDiskette(const std::string& name, const Bytes& head, std::uint64_t size) {
  const Magic* magic = Recognise(Head(head), name);
  if (magic) return magic->dsk_type != nullptr;
  return FindGeometry(HeadSource(head, size)).has_value();
}

// An image of libdsk's formats is read whole; nested archives are not opened.
Opened FromMember(ArchiveMember& member, const ReadWatch& watch) {
  const Magic* magic = Recognise(Head(member.bytes), member.name);
  if (magic && magic->dsk_type) {
    return OpenDskImage(member.bytes, magic->dsk_type, magic->format, watch);
  }
  if (magic) return Opened::Failure("archive inside an archive: " + QuoteName(member.name));
  return std::unique_ptr<ImageSource>(std::make_unique<MemorySource>(std::move(member.bytes)));
}

// A member is read whole in steps of this many bytes, watch asked after each.
constexpr std::uint64_t kWholeStepBytes = 1 << 20;

// A member of libdsk's formats, read whole through its source.
Opened Whole(const ArchiveMemberSource& source, const std::string& member, const ReadWatch& watch) {
  ArchiveMember whole{member, Bytes(source.Size())};
  for (std::uint64_t at = 0; at < whole.bytes.size(); at += kWholeStepBytes) {
    const std::size_t step = std::min<std::uint64_t>(kWholeStepBytes, whole.bytes.size() - at);
    if (!source.ReadAt(at, whole.bytes.data() + at, step)) return Opened::Failure(source.Why());
    if (!GoesOn(watch)) return Opened::Failure(kReadStopped);
  }
  return FromMember(whole, watch);
}

// An archive inside an archive is opened; one inside that is not.
enum class Depth { kOuter, kInner };

const char* const kTooDeep = "archive inside an archive inside an archive: ";

Opened FromArchive(const std::string& archive, const std::string& member, const ReadWatch& watch,
                   Depth depth);

// The archive member of archive, opened as an archive of its own.
Opened FromInnerArchive(const std::string& archive, const std::string& inner,
                        const std::string& member, const ReadWatch& watch) {
  auto nested = OpenNestedArchive(archive, inner, watch);
  if (!nested) return Opened::Failure(nested.Reason());
  return FromArchive(nested->path, member, watch, Depth::kInner);
}

// A raw image named in an archive is inflated only as far as it is read.
Opened FromNamedMember(const std::string& archive, const std::string& member,
                       const ReadWatch& watch, Depth depth) {
  auto opened = OpenArchiveMember(archive, member, watch);
  if (!opened) return Opened::Failure(opened.Reason());
  const ArchiveMemberSource& source = *opened;
  auto image = std::make_unique<ReadAhead>(std::move(opened).Take(), kMemberReadAhead);
  Bytes head(std::min<std::uint64_t>(image->Size(), kMagicBytes));
  if (!image->ReadAt(0, head.data(), head.size())) return Opened::Failure(source.Why());
  const Magic* magic = Recognise(head, member);
  if (!magic) return std::unique_ptr<ImageSource>(std::move(image));
  if (magic->dsk_type) return Whole(source, member, watch);
  if (depth == Depth::kInner) return Opened::Failure(kTooDeep + QuoteName(member));
  return FromInnerArchive(archive, member, "", watch);
}

// The members of an archive opened without a name are judged side by side,
// as many at once as there are processors.
int JudgingJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// INNER#MEMBER names a member of the archive INNER inside archive, unless
// archive holds a member of that whole name.
Opened FromArchive(const std::string& archive, const std::string& member, const ReadWatch& watch,
                   Depth depth) {
  if (!member.empty()) {
    auto opened = FromNamedMember(archive, member, watch, depth);
    const std::size_t hash = member.find('#');
    if (opened || hash == std::string::npos) return opened;
    const std::string inner = member.substr(0, hash);
    if (!OpenArchiveMember(archive, inner, watch)) return opened;
    if (depth == Depth::kInner) return Opened::Failure(kTooDeep + QuoteName(inner));
    return FromInnerArchive(archive, inner, member.substr(hash + 1), watch);
  }
  auto found = ReadOnlyDiskette(archive, LooksLikeDiskette, JudgingJobs(), watch);
  if (!found) return Opened::Failure(found.Reason());
  return FromMember(*found, watch);
}

Opened FromDskFile(const FileSource& file, const Magic& magic, const ReadWatch& watch) {
  if (file.Size() > kMaxMemoryImageBytes) return Opened::Failure(kTooLargeReason);
  return OpenDskFile(file.Descriptor(), file.Size(), magic.dsk_type, magic.format, watch);
}

// One more reader of the last unpacked image.
class SharedSource : public ImageSource {
 public:
  explicit SharedSource(std::shared_ptr<const ImageSource> source) : source_(std::move(source)) {}
  std::uint64_t Size() const override { return source_->Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    return source_->ReadAt(offset, buffer, bytes);
  }

 private:
  std::shared_ptr<const ImageSource> source_;
};

// The last image this thread unpacked. Every time the program selects a
// drive it opens the diskette afresh; unpacking it each time would be slow.
// One per thread, since the batch's parts run side by side. Forgotten for
// another image, once its file's stamp has changed, and when the thread ends.
struct Unpacked {
  std::string path;
  std::string member;
  FileStamp stamp;
  std::shared_ptr<const ImageSource> source;
};

Unpacked& LastUnpacked() {
  thread_local Unpacked last;
  return last;
}

Opened Unpack(const std::string& path, const std::string& member,
              const std::function<Opened()>& unpack) {
  Unpacked& last = LastUnpacked();
  const auto stamp = FileStampOf(path);
  if (!stamp || !last.source || last.path != path || last.member != member ||
      last.stamp != *stamp) {
    auto source = unpack();
    if (!source) return Opened::Failure(source.Reason());
    last = Unpacked{path, member, stamp.value_or(FileStamp{}), std::move(source).Take()};
  }
  return std::unique_ptr<ImageSource>(std::make_unique<SharedSource>(last.source));
}

// What the file is by its first bytes and name: nullptr for a raw image,
// nothing when even its first bytes cannot be read.
std::optional<const Magic*> MagicOf(const ImageSource& file, const std::string& path) {
  Bytes head(std::min<std::uint64_t>(file.Size(), kMagicBytes));
  if (!file.ReadAt(0, head.data(), head.size())) return std::nullopt;
  return Recognise(head, path);
}

// A raw image file's small reads are read ahead; a device is read as asked.
std::unique_ptr<ImageSource> RawImage(std::unique_ptr<FileSource> file) {
  if (file->Device()) return file;
  return std::make_unique<ReadAhead>(std::move(file), kFileReadAhead);
}

// A raw image is its first FAT partition when it has a partition table.
Opened FirstPartitionOr(std::unique_ptr<ImageSource> image) {
  const std::vector<FatPartition> partitions = FatPartitions(*image);
  if (partitions.empty()) return Opened(std::move(image));
  return std::unique_ptr<ImageSource>(
      std::make_unique<PartitionSource>(std::move(image), partitions.front()));
}

// IMAGE#p2: partition 2 of a raw image with a partition table; nothing when
// the file is no raw image (an archive's member may be called so too).
std::optional<Opened> OpenPartition(const std::string& image, int number) {
  auto file = FileSource::Open(image);
  if (!file) return std::nullopt;
  const auto known = MagicOf(*file, image);
  if (!known || *known) return std::nullopt;
  for (const FatPartition& p : FatPartitions(*file)) {
    if (p.number == number) {
      return Opened(std::make_unique<PartitionSource>(RawImage(std::move(file).Take()), p));
    }
  }
  return Opened::Failure("no FAT partition " + std::to_string(number));
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A raw image with several FAT partitions is each of them: the first as the
// image itself, the others as IMAGE#p2 ...
std::vector<std::string> PartitionNames(const std::string& path, const ImageSource& image) {
  std::vector<std::string> names = {path};
  const std::vector<FatPartition> partitions = FatPartitions(image);
  for (std::size_t k = 1; k < partitions.size(); ++k) {
    names.push_back(path + "#p" + std::to_string(partitions[k].number));
  }
  return names;
}

// The members of the archive at path that are disks, in its order: the
// diskette images (by their heads, names or sizes) and the archives; the
// others counted.
struct DisketteMembers {
  std::vector<std::string> names;
  std::vector<bool> archive;
  int passed_over = 0;
};

DisketteMembers JudgedDiskettes(const std::string& path, int jobs) {
  std::mutex mutex;
  std::set<std::string> archives;
  const auto judge = [&](const std::string& name, const Bytes& head, std::uint64_t size) {
    const Magic* magic = Recognise(Head(head), name);
    if (magic && !magic->dsk_type) {
      const std::lock_guard lock(mutex);
      archives.insert(name);
    }
    return LooksLikeDiskette(name, head, size);
  };
  const JudgedArchive judged = JudgeMembers(path, judge, jobs);
  DisketteMembers found;
  for (const JudgedMember& m : judged.members) {
    const bool archive = archives.contains(m.name);
    if (m.diskette || archive || LikeDiskette(m.name, m.size)) {
      found.names.push_back(m.name);
      found.archive.push_back(archive);
    } else {
      ++found.passed_over;
    }
  }
  return found;
}

// The disks of the archive inner inside the archive at path: its own name
// for one diskette (or none: its line says why), each by name for more, an
// archive inside it by name too, so that its line says it lies too deep.
std::vector<std::string> InnerNames(const std::string& path, const std::string& inner, int jobs,
                                    int& passed_over) {
  const std::string name = path + "#" + inner;
  auto nested = OpenNestedArchive(path, inner);
  if (!nested) return {name};
  const DisketteMembers found = JudgedDiskettes(nested->path, jobs);
  passed_over += found.passed_over;
  const bool own = found.names.size() == 1 && !found.archive.front();
  if (found.names.empty() || own) return {name};
  std::vector<std::string> names;
  for (const std::string& member : found.names) names.push_back(name + "#" + member);
  return names;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> SplitMember(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return std::nullopt;
  for (std::size_t hash = path.find('#'); hash != std::string::npos;
       hash = path.find('#', hash + 1)) {
    const std::string archive = path.substr(0, hash);
    if (IsRegularFile(archive)) return std::make_pair(archive, path.substr(hash + 1));
  }
  return std::nullopt;
}

OpenResult<ImageSource> OpenImage(const std::string& path, const ReadWatch& watch) {
  // A file that opens names no member, so the common case costs no look
  // for ARCHIVE#MEMBER.
  auto opened = FileSource::Open(path);
  if (!opened) {
    const auto split = SplitMember(path);
    if (!split) return Opened::Failure(opened.Reason());
    const std::string& archive = split->first;
    const std::string& member = split->second;
    if (const auto number = PartitionNumber(member)) {
      if (auto partition = OpenPartition(archive, *number)) return std::move(*partition);
    }
    return Unpack(archive, member,
                  [&] { return FromArchive(archive, member, watch, Depth::kOuter); });
  }
  const FileSource& file = *opened;
  std::unique_ptr<ImageSource> image = RawImage(std::move(opened).Take());
  const auto known = MagicOf(*image, path);
  if (!known) return Opened::Failure("cannot read the image");
  const Magic* magic = *known;
  if (!magic) return FirstPartitionOr(std::move(image));
  if (!magic->dsk_type) {
    return Unpack(path, "", [&] { return FromArchive(path, "", watch, Depth::kOuter); });
  }
  return Unpack(path, "", [&] { return FromDskFile(file, *magic, watch); });
}

DisksAt DisketteNames(const std::string& path, int jobs) {
  auto opened = FileSource::Open(path);
  if (!opened) return {{path}, 0};
  // Read ahead, so the head, the partition table and the boot sector are one read.
  const std::unique_ptr<ImageSource> file = RawImage(std::move(opened).Take());
  const auto magic = MagicOf(*file, path);
  if (magic && !*magic) return {PartitionNames(path, *file), 0};
  if (!magic || (*magic)->dsk_type) return {{path}, 0};
  const DisketteMembers found = JudgedDiskettes(path, jobs);
  DisksAt disks{{}, found.passed_over};
  bool inner_archives = false;
  for (std::size_t k = 0; k < found.names.size(); ++k) {
    if (!found.archive[k]) {
      disks.names.push_back(path + "#" + found.names[k]);
      continue;
    }
    inner_archives = true;
    for (std::string& name : InnerNames(path, found.names[k], jobs, disks.passed_over)) {
      disks.names.push_back(std::move(name));
    }
  }
  // One diskette is the archive's own: it opens without a name.
  if (disks.names.size() < 2 && !inner_archives) disks.names = {path};
  return disks;
}

}  // namespace pc
