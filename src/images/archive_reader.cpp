#include "images/archive_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/end_request.h"
#include "images/archive_library.h"

namespace pc {

namespace {

// Bytes read from the file at a time. A member's reads are served a block
// ahead at most: more costs inflating what may not be read, less costs calls.
constexpr std::size_t kMemberBlockBytes = 1 << 14;
constexpr std::size_t kHeadBlockBytes = 1 << 10;
// A head read at its member's place is all that reader reads, so it reads
// smaller blocks still: a diskette's first sectors are mostly zeros, and a
// block of them inflates to many kilobytes past the head. (A walk through a
// compressed archive reads all of it, where small blocks cost calls.)
constexpr std::size_t kPlacedHeadBlockBytes = 1 << 7;
// A member passed by reading it through is read this many bytes at a time,
// the watch asked after each.
constexpr std::size_t kPassStepBytes = 1 << 14;

}  // namespace

// The file from a place on, read for libarchive in blocks.
struct FileView {
  int fd;
  std::uint64_t at;  // in the file
  std::uint64_t size;
  std::vector<std::uint8_t> block;
};

namespace {

la_ssize_t ReadBlock(archive*, void* data, const void** block) {
  FileView& view = *static_cast<FileView*>(data);
  const auto at = static_cast<off_t>(view.at);
  ssize_t n;
  while ((n = ::pread(view.fd, view.block.data(), view.block.size(), at)) < 0 && errno == EINTR) {
  }
  if (n < 0) return -1;
  view.at += static_cast<std::uint64_t>(n);
  *block = view.block.data();
  return n;
}

la_int64_t SkipBytes(archive*, void* data, la_int64_t bytes) {
  FileView& view = *static_cast<FileView*>(data);
  const auto skipped =
      std::min(static_cast<std::uint64_t>(bytes), view.size - std::min(view.at, view.size));
  view.at += skipped;
  return static_cast<la_int64_t>(skipped);
}

}  // namespace

std::string CannotReadArchive(const char* reason) {
  return std::string("cannot read the archive") + (reason ? ": " + std::string(reason) : "");
}

OpenResult<ArchiveReader> ArchiveReader::Open(const std::string& path, ArchiveReading reading) {
  return Make(path, reading, std::nullopt);
}

OpenResult<ArchiveReader> ArchiveReader::OpenAt(const std::string& path, std::uint64_t place,
                                                ArchiveReading reading) {
  return Make(path, reading, place);
}

OpenResult<ArchiveReader> ArchiveReader::Make(const std::string& path, ArchiveReading reading,
                                              std::optional<std::uint64_t> start) {
  const OpenResult<const ArchiveLibrary&> la = LoadArchiveLibrary();
  if (!la) return OpenResult<ArchiveReader>::Failure(la.Reason());
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const std::optional<FileStamp> stamp = fd < 0 ? std::nullopt : FileStampOf(fd);
  if (!stamp) {
    if (fd >= 0) ::close(fd);
    return OpenResult<ArchiveReader>::Failure(CannotReadArchive(nullptr));
  }
  std::unique_ptr<ArchiveReader> reader(new ArchiveReader(*la, fd, *stamp, reading, start));
  if (!reader->Start()) return OpenResult<ArchiveReader>::Failure(CannotReadArchive(nullptr));
  return reader;
}

ArchiveReader::ArchiveReader(const ArchiveLibrary& la, int fd, const FileStamp& stamp,
                             ArchiveReading reading, std::optional<std::uint64_t> start)
    : la_(la), fd_(fd), stamp_(stamp), reading_(reading), start_(start) {}

ArchiveReader::~ArchiveReader() {
  Close();
  ::close(fd_);
}

void ArchiveReader::Close() {
  if (archive_ != nullptr) la_.archive_read_free(archive_);
  archive_ = nullptr;
}

bool ArchiveReader::Start() {
  Close();
  on_member_ = false;
  ended_ = false;
  next_index_ = 0;
  failed_ = false;
  error_.clear();
  if (!start_ && ::lseek(fd_, 0, SEEK_SET) != 0) {
    error_ = CannotReadArchive(nullptr);
    return false;
  }
  archive_ = la_.archive_read_new();
  if (start_) {
    // A member's local header: the central directory lies elsewhere.
    la_.archive_read_support_format_zip_streamable(archive_);
  } else {
    la_.archive_read_support_filter_all(archive_);
    la_.archive_read_support_format_all(archive_);
    la_.archive_read_support_format_raw(archive_);
  }
  const bool heads = reading_ == ArchiveReading::kHeads;
  // An option libarchive does not know is only not taken.
  if (heads) la_.archive_read_set_options(archive_, "zip:ignorecrc32");
  const std::size_t head_block = start_ ? kPlacedHeadBlockBytes : kHeadBlockBytes;
  if (OpenArchive(heads ? head_block : kMemberBlockBytes) != ARCHIVE_OK) {
    Close();
    error_ = CannotReadArchive(nullptr);
    return false;
  }
  return true;
}

int ArchiveReader::OpenArchive(std::size_t block) {
  if (!start_) return la_.archive_read_open_fd(archive_, fd_, block);
  view_.reset(new FileView{fd_, *start_, static_cast<std::uint64_t>(stamp_.size),
                           std::vector<std::uint8_t>(block)});
  return la_.archive_read_open2(archive_, view_.get(), nullptr, ReadBlock, SkipBytes, nullptr);
}

bool ArchiveReader::Next() {
  on_member_ = false;
  if (archive_ == nullptr || ended_) return false;
  error_.clear();
  if (Ending()) return false;
  archive_entry* entry = nullptr;
  for (int r; (r = la_.archive_read_next_header(archive_, &entry)) != ARCHIVE_EOF;) {
    if (r < ARCHIVE_WARN) {
      error_ = CannotReadArchive(la_.archive_error_string(archive_));
      failed_ = true;
      break;
    }
    if (la_.archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* name = la_.archive_entry_pathname(entry);
    current_ = Member{next_index_++, name ? name : "", std::nullopt};
    if (la_.archive_entry_size_is_set(entry)) {
      current_.size = static_cast<std::uint64_t>(la_.archive_entry_size(entry));
    }
    first_index_.emplace(current_.name, current_.index);
    read_ = 0;
    on_member_ = true;
    return true;
  }
  ended_ = true;
  return false;
}

bool ArchiveReader::Find(const std::string& name, const ReadWatch& watch) {
  // Every member before the next one has been passed, so a name not passed
  // yet has its first member ahead.
  if (const auto passed = first_index_.find(name); passed != first_index_.end()) {
    return Reach(passed->second, watch);
  }
  if (failed_ && !Start()) return false;
  while (Next()) {
    if (current_.name == name) return true;
    if (!PassOn(watch)) {
      error_ = kReadStopped;
      return false;
    }
  }
  return false;
}

bool ArchiveReader::PassOn(const ReadWatch& watch) {
  if (!watch) return true;
  if (on_member_ && Inflates()) {
    std::vector<std::uint8_t> block(kPassStepBytes);
    while (Read(block.data(), block.size()) > 0) {
      if (!watch()) return false;
    }
  }
  return watch();
}

bool ArchiveReader::Inflates() const {
  return la_.archive_filter_code(archive_, 0) != ARCHIVE_FILTER_NONE ||
         (la_.archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_7ZIP;
}

bool ArchiveReader::Reach(std::size_t index, const ReadWatch& watch) {
  if (At(index, 0)) return true;
  // A damaged member ends libarchive's reading: members past it are reached afresh.
  if ((index < next_index_ || failed_) && !Start()) return false;
  while (Next()) {
    if (current_.index == index) return true;
    if (!PassOn(watch)) {
      error_ = kReadStopped;
      return false;
    }
  }
  return false;
}

long ArchiveReader::Read(void* buffer, std::size_t bytes) {
  if (!on_member_) return -1;
  if (Ending()) return -1;
  const la_ssize_t n = la_.archive_read_data(archive_, buffer, bytes);
  if (n < 0) {
    error_ = CannotReadArchive(la_.archive_error_string(archive_));
    on_member_ = false;
    failed_ = true;
    return -1;
  }
  read_ += static_cast<std::uint64_t>(n);
  return static_cast<long>(n);
}

// A program asked to end reads no further: an archive can take seconds to inflate.
bool ArchiveReader::Ending() {
  if (EndSignal() == 0) return false;
  error_ = "the program is ending";
  on_member_ = false;
  failed_ = true;
  return true;
}

bool ArchiveReader::Reads(const std::string& path) const { return FileStampOf(path) == stamp_; }

bool ArchiveReader::LoneCompressedFile() const {
  return (la_.archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW;
}

bool ArchiveReader::PlainZip() const {
  return (la_.archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP &&
         la_.archive_filter_code(archive_, 0) == ARCHIVE_FILTER_NONE;
}

std::uint64_t ArchiveReader::Place() const {
  return start_.value_or(0) +
         static_cast<std::uint64_t>(la_.archive_read_header_position(archive_));
}

}  // namespace pc
