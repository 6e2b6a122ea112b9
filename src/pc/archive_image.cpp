#include "pc/archive_image.h"

#include <memory>

#include "pc/archive_library.h"
#include "pc/image_source.h"

namespace pc {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::size_t kHeadBytes = 4096;
const char* const kTooLarge = "image larger than 64 MB";

struct ArchiveFree {
  const ArchiveLibrary* la;
  void operator()(archive* a) const { la->archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

// Every archive and compression libarchive knows; a lone compressed file
// (disk.img.gz) is one member.
Archive OpenArchive(const ArchiveLibrary& la, const std::string& path) {
  Archive a(la.archive_read_new(), ArchiveFree{&la});
  la.archive_read_support_filter_all(a.get());
  la.archive_read_support_format_all(a.get());
  la.archive_read_support_format_raw(a.get());
  if (la.archive_read_open_filename(a.get(), path.c_str(), kBlockBytes) != ARCHIVE_OK) {
    return Archive(nullptr, ArchiveFree{&la});
  }
  return a;
}

std::string ArchiveError(const ArchiveLibrary& la, archive* a) {
  const char* text = la.archive_error_string(a);
  return std::string("cannot read the archive") + (text ? ": " + std::string(text) : "");
}

// Reads the current member into bytes, or only its first kHeadBytes; why
// not, when it cannot be read or is larger than any diskette image we
// unpack, whatever its header claims.
std::string ReadData(const ArchiveLibrary& la, archive* a, archive_entry* entry,
                     std::vector<std::uint8_t>& bytes, bool head_only = false) {
  if (la.archive_entry_size_is_set(entry) &&
      static_cast<std::uint64_t>(la.archive_entry_size(entry)) > kMaxMemoryImageBytes) {
    return kTooLarge;
  }
  std::vector<std::uint8_t> block(kBlockBytes);
  while (!head_only || bytes.size() < kHeadBytes) {
    const la_ssize_t n = la.archive_read_data(a, block.data(), block.size());
    if (n < 0) return ArchiveError(la, a);
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxMemoryImageBytes) return kTooLarge;
    bytes.insert(bytes.end(), block.begin(), block.begin() + n);
  }
  return "";
}

// Calls visit for every file member until it returns false; why the archive
// could not be read, if it could not.
template <typename Visit>
std::string EachFile(const std::string& path, Visit visit) {
  std::string error;
  const ArchiveLibrary* la = LoadArchiveLibrary(error);
  if (la == nullptr) return error;
  Archive a = OpenArchive(*la, path);
  if (!a) return "cannot read the archive";
  archive_entry* entry = nullptr;
  for (int r; (r = la->archive_read_next_header(a.get(), &entry)) != ARCHIVE_EOF;) {
    if (r < ARCHIVE_WARN) return ArchiveError(*la, a.get());
    if (la->archive_entry_filetype(entry) == AE_IFREG && !visit(*la, a.get(), entry)) return "";
  }
  return "";
}

}  // namespace

OpenResult<ArchiveMember> ReadArchiveMember(const std::string& path, const std::string& member,
                                            const IsDisketteImage& is_diskette) {
  using Opened = OpenResult<ArchiveMember>;
  std::unique_ptr<ArchiveMember> found;
  std::string failure;  // of the member named, or of the last member that could not be read
  int images = 0;
  const std::string stopped =
      EachFile(path, [&](const ArchiveLibrary& la, archive* a, archive_entry* entry) {
        const char* pathname = la.archive_entry_pathname(entry);
        const std::string name = pathname ? pathname : "";
        if (!member.empty() && name != member) return true;
        std::vector<std::uint8_t> bytes;
        if (std::string why = ReadData(la, a, entry, bytes); !why.empty()) {
          failure = std::move(why);
          return member.empty();
        }
        if (!member.empty() || is_diskette(bytes, bytes.size())) {
          ++images;
          if (!found) found.reset(new ArchiveMember{name, std::move(bytes)});
        }
        return member.empty();
      });
  if (!stopped.empty()) return Opened::Failure(stopped);
  if (!member.empty() && !failure.empty()) return Opened::Failure(failure);
  if (!member.empty() && !found) return Opened::Failure("archive holds no member " + member);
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
  EachFile(path, [&](const ArchiveLibrary& la, archive* a, archive_entry* entry) {
    // The head tells, with the size where the archive gives it.
    const bool sized = la.archive_entry_size_is_set(entry);
    std::vector<std::uint8_t> bytes;
    const char* name = la.archive_entry_pathname(entry);
    if (!ReadData(la, a, entry, bytes, sized).empty()) return true;
    const std::uint64_t size =
        sized ? static_cast<std::uint64_t>(la.archive_entry_size(entry)) : bytes.size();
    if (name && is_diskette(bytes, size)) names.emplace_back(name);
    return true;
  });
  return names;
}

}  // namespace pc
