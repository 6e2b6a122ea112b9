#include "images/dsk_image.h"

#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "base/file_stamp.h"
#include "images/dsk_process.h"
#include "images/dsk_protocol.h"
#include "images/fat_boot.h"
#include "images/read_ahead.h"

namespace pc {

namespace {

// A file in memory only, for libdsk to open: the one an image closed on
// this thread left, or a new one.
class MemoryFile {
 public:
  MemoryFile() : fd_(TakeDskFile()) {
    if (fd_ < 0) fd_ = ::memfd_create("vep-image", MFD_CLOEXEC);
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  bool Write(const std::uint8_t* data, std::size_t size) const {
    for (std::size_t at = 0; fd_ >= 0 && at < size;) {
      const ssize_t n = ::pwrite(fd_, data + at, size - at, static_cast<off_t>(at));
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return Truncate(size);
  }
  // The first size bytes of the file at from, copied in the kernel.
  bool CopyFrom(int from, std::uint64_t size) const {
    if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    for (off_t at = 0; static_cast<std::uint64_t>(at) < size;) {
      if (::sendfile(fd_, from, &at, static_cast<std::size_t>(size - at)) <= 0) return false;
    }
    return Truncate(size);
  }
  int fd() const { return fd_; }
  // The file, no longer this one's to close.
  int Release() { return std::exchange(fd_, -1); }

 private:
  // Cuts off what a longer image before left.
  bool Truncate(std::uint64_t size) const {
    return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
  }

  int fd_;
};

// The images that crashed or hung a reader in this run: opened again, they
// would do it again, and the user would wait for it each time.
class DamagedImages {
 public:
  static DamagedImages& Get() {
    static DamagedImages& all = *new DamagedImages;
    return all;
  }
  // An image that cannot be named is never remembered.
  void Add(const std::string& image) {
    if (image.empty()) return;
    const std::lock_guard lock(mutex_);
    images_.insert(image);
  }
  bool Has(const std::string& image) {
    const std::lock_guard lock(mutex_);
    return images_.contains(image);
  }

 private:
  std::mutex mutex_;
  std::set<std::string> images_;
};

// Names an image file as it is now, or an image's bytes.
std::string NameOf(int fd) {
  const std::optional<FileStamp> s = FileStampOf(fd);
  if (!s) return "";
  return "file " + std::to_string(s->device) + ":" + std::to_string(s->inode) + ":" +
         std::to_string(s->size) + ":" + std::to_string(s->modified_ns) + ":" +
         std::to_string(s->changed_ns);
}

std::string NameOf(const std::vector<std::uint8_t>& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return "bytes " + std::to_string(std::hash<std::string_view>{}(view)) + ":" +
         std::to_string(bytes.size());
}

// Sectors read with the opening, which saves a round trip: a diskette's boot
// sector, FATs and root directory lie within them.
constexpr std::uint32_t kOpeningSectors = 64;

// Sectors are asked for 32 KB at a time at least (64 sectors): one round trip
// to the reading process costs as much as unpacking dozens of sectors. Every
// sector read is kept: a survey jumps back to sectors read ahead before.
constexpr ReadAheadRule kDskReadAhead = {32 * 1024, 32 * 1024, 32 * 1024, true};

// The opened image, its sectors read as they are asked for (the read-ahead
// layer over it asks for many at a time). It keeps the copy libdsk reads, to
// open it again when another, damaged image has ended the reading process.
class DskImage : public ImageSource {
 public:
  DskImage(std::unique_ptr<MemoryFile> file, const char* type, std::string name,
           const DskOpened& opened)
      : file_(std::move(file)), type_(type), name_(std::move(name)), opened_(opened) {}
  ~DskImage() override {
    if (!CloseInDskProcess(opened_.handle)) DamagedImages::Get().Add(name_);
    KeepDskFile(file_->Release());
  }
  DskImage(const DskImage&) = delete;
  DskImage& operator=(const DskImage&) = delete;

  std::uint64_t Size() const override { return opened_.sectors * opened_.sector_bytes; }

  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    if (offset > Size() || bytes > Size() - offset) return false;
    if (bytes == 0) return true;
    const std::uint64_t size = opened_.sector_bytes;
    const std::uint64_t from = offset / size;
    const std::uint64_t to = (offset + bytes - 1) / size + 1;
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (offset % size == 0 && bytes % size == 0) return Fetch(from, to, out);
    std::vector<std::uint8_t> sectors((to - from) * size);
    if (!Fetch(from, to, sectors.data())) return false;
    std::memcpy(out, sectors.data() + (offset - from * size), bytes);
    return true;
  }

 private:
  // Reads the sectors [from, to) into out.
  bool Fetch(std::uint64_t from, std::uint64_t to, std::uint8_t* out) const {
    const std::uint64_t most = std::max<std::uint64_t>(1, kMaxDskReadBytes / opened_.sector_bytes);
    for (std::uint64_t s = from; s < to;) {
      const auto count = static_cast<std::uint32_t>(std::min(to - s, most));
      std::uint8_t* into = out + (s - from) * opened_.sector_bytes;
      DskRead read = broken_ ? DskRead::kFailed : Read(s, count, into);
      if (read == DskRead::kGone) {
        read = Reopen();
        if (read == DskRead::kDone) read = Read(s, count, into);
      }
      // A sector that does not read is no fault of the reader's.
      if (read == DskRead::kUnreadable) return false;
      if (read != DskRead::kDone) {
        // A read that crashed or hung libdsk would do so again.
        broken_ = read == DskRead::kFailed || read == DskRead::kGone;
        if (read == DskRead::kFailed) DamagedImages::Get().Add(name_);
        return false;
      }
      s += count;
    }
    return true;
  }

  DskRead Read(std::uint64_t first, std::uint32_t count, std::uint8_t* into) const {
    return ReadInDskProcess(opened_.handle, first, count, into,
                            std::size_t{count} * opened_.sector_bytes, WatchOfReads());
  }

  // The same image in a new reading process: kDone; kGone when it cannot be
  // opened so; kEnding or kStopped when the opening was given up or stopped.
  DskRead Reopen() const {
    std::vector<std::uint8_t> none;
    const DskOpened again = OpenInDskProcess(file_->fd(), type_, 0, none, WatchOfReads());
    if (again.outcome == DskOutcome::kEnding) return DskRead::kEnding;
    if (again.outcome == DskOutcome::kStopped) return DskRead::kStopped;
    if (again.outcome != DskOutcome::kOpened || again.sectors != opened_.sectors ||
        again.sector_bytes != opened_.sector_bytes) {
      CloseInDskProcess(again.handle);
      return DskRead::kGone;
    }
    CloseInDskProcess(opened_.handle);
    opened_.handle = again.handle;
    return DskRead::kDone;
  }

  std::unique_ptr<MemoryFile> file_;
  const char* type_;
  std::string name_;
  mutable DskOpened opened_;
  mutable bool broken_ = false;
};

OpenResult<ImageSource> Damaged(const std::string& format) {
  return OpenResult<ImageSource>::Failure("damaged " + format + " image");
}

OpenResult<ImageSource> Open(std::unique_ptr<MemoryFile> in, const char* type,
                             const std::string& name, const std::string& format,
                             const ReadWatch& watch) {
  using Opened = OpenResult<ImageSource>;
  std::vector<std::uint8_t> first;
  const DskOpened opened = OpenInDskProcess(in->fd(), type, kOpeningSectors, first, watch);
  switch (opened.outcome) {
    case DskOutcome::kOpened:
      break;
    case DskOutcome::kNoGeometry:
      return Opened::Failure(format + " image of a non-PC disk");
    case DskOutcome::kUnreadable:
      return Opened::Failure("reading " + format + " images " + opened.why);
    case DskOutcome::kEnding:
      return Opened::Failure("reading the " + format + " image was given up");
    case DskOutcome::kStopped:
      return Opened::Failure(kReadStopped);
    case DskOutcome::kDamaged:
      return Damaged(format);
    case DskOutcome::kHung:
      DamagedImages::Get().Add(name);
      return Damaged(format);
  }
  if (opened.sectors * opened.sector_bytes > kMaxMemoryImageBytes) {
    CloseInDskProcess(opened.handle);
    return Opened::Failure(kTooLargeReason);
  }
  // The sectors read with the opening are the first window.
  auto image =
      std::make_unique<ReadAhead>(std::make_unique<DskImage>(std::move(in), type, name, opened),
                                  kDskReadAhead, std::move(first));
  if (!FindGeometry(*image)) {
    if (DamagedImages::Get().Has(name)) return Damaged(format);
    return Opened::Failure(format + " image of a non-PC disk");
  }
  return std::unique_ptr<ImageSource>(std::move(image));
}

}  // namespace

OpenResult<ImageSource> OpenDskImage(const std::vector<std::uint8_t>& file, const char* type,
                                     const std::string& format, const ReadWatch& watch) {
  const std::string name = NameOf(file);
  if (DamagedImages::Get().Has(name)) return Damaged(format);
  auto in = std::make_unique<MemoryFile>();
  if (!in->Write(file.data(), file.size())) {
    return OpenResult<ImageSource>::Failure("cannot read the " + format + " image into memory");
  }
  return Open(std::move(in), type, name, format, watch);
}

OpenResult<ImageSource> OpenDskFile(int fd, std::uint64_t size, const char* type,
                                    const std::string& format, const ReadWatch& watch) {
  const std::string name = NameOf(fd);
  if (DamagedImages::Get().Has(name)) return Damaged(format);
  auto in = std::make_unique<MemoryFile>();
  if (!in->CopyFrom(fd, size)) return OpenResult<ImageSource>::Failure("cannot read the image");
  return Open(std::move(in), type, name, format, watch);
}

}  // namespace pc
