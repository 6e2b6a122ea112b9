#include "pc/dsk_image.h"

#include <fcntl.h>
#include <libdsk.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>

#include "pc/fat_boot.h"
#include "pc/memory_source.h"

namespace pc {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Opened = OpenResult<Bytes>;

// How the reading process ends, when it is not killed.
enum Outcome : int { kRead = 0, kDamaged = 10, kNotPc = 11, kTooLarge = 12 };

// Long enough for any diskette; a damaged image that sends libdsk round in
// circles ends there.
constexpr unsigned kSecondsToRead = 10;

// libdsk would print progress on long operations; we show nothing.
void QuietReport(const char*) {}
void QuietReportEnd() {}

// A file in memory only, with a path libdsk can open.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("vep-image", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  bool Write(const std::uint8_t* data, std::size_t size) const {
    while (fd_ >= 0 && size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
  }
  bool ReadAll(Bytes& bytes) const {
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return ::pread(fd_, bytes.data(), bytes.size(), 0) == size;
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

struct DriverCloser {
  void operator()(dsk_driver* d) const { dsk_close(&d); }
};

// The reading process leaves the terminal to the program: no output, and
// none of the program's signal handlers, which would restore the terminal
// under the program's feet.
void Detach() {
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  dsk_reportfunc_set(QuietReport, QuietReportEnd);
  ::alarm(kSecondsToRead);
}

// Reads the image at path with libdsk and writes its sectors in raw order to
// out.
Outcome Convert(const std::string& path, const char* type, const MemoryFile& out) {
  Detach();
  DSK_PDRIVER raw = nullptr;
  if (dsk_open(&raw, path.c_str(), type, nullptr) != DSK_ERR_OK || raw == nullptr) {
    return kDamaged;
  }
  const std::unique_ptr<dsk_driver, DriverCloser> driver(raw);
  DSK_GEOMETRY geometry{};
  if (dsk_getgeom(driver.get(), &geometry) != DSK_ERR_OK) return kNotPc;
  const std::uint64_t sectors =
      std::uint64_t{geometry.dg_cylinders} * geometry.dg_heads * geometry.dg_sectors;
  if (sectors == 0 || geometry.dg_secsize == 0) return kNotPc;
  if (sectors * geometry.dg_secsize > kMaxMemoryImageBytes) return kTooLarge;
  // A sector the image lacks reads as zeros, as a raw copy would hold it.
  Bytes image(sectors * geometry.dg_secsize);
  for (dsk_lsect_t s = 0; s < sectors; ++s) {
    dsk_lread(driver.get(), &geometry, image.data() + s * geometry.dg_secsize, s);
  }
  const auto shared = std::make_shared<const Bytes>(std::move(image));
  if (!FindGeometry(MemorySource(shared))) return kNotPc;
  return out.Write(shared->data(), shared->size()) ? kRead : kDamaged;
}

}  // namespace

// libdsk's readers are not made for hostile input, so they run in a process
// of their own: a damaged image that crashes or hangs it only fails to open.
OpenResult<Bytes> ReadDskImage(const Bytes& file, const char* type, const std::string& format) {
  const MemoryFile in;
  const MemoryFile out;
  if (!in.Write(file.data(), file.size())) {
    return Opened::Failure("cannot read the " + format + " image into memory");
  }
  const pid_t child = ::fork();
  if (child < 0) return Opened::Failure("cannot read the " + format + " image: no process");
  if (child == 0) {
    ::_exit(Convert(in.path(), type, out));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Opened::Failure("damaged " + format + " image");
  }
  const int outcome = WIFEXITED(status) ? WEXITSTATUS(status) : kDamaged;
  if (outcome == kNotPc) return Opened::Failure(format + " image of a non-PC disk");
  if (outcome == kTooLarge) return Opened::Failure("image larger than 64 MB");
  auto image = std::make_unique<Bytes>();
  if (outcome != kRead || !out.ReadAll(*image)) {
    return Opened::Failure("damaged " + format + " image");
  }
  return image;
}

}  // namespace pc
