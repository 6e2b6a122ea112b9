#include "pc/dsk_image.h"

#include <libdsk.h>
#include <sys/mman.h>
#include <unistd.h>

#include "pc/fat_boot.h"
#include "pc/memory_source.h"

namespace pc {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Opened = OpenResult<Bytes>;

// libdsk would print progress on long operations; we show nothing.
void QuietReport(const char*) {}
void QuietReportEnd() {}

// A file in memory only, with a path libdsk can open.
class MemoryFile {
 public:
  explicit MemoryFile(const std::vector<std::uint8_t>& bytes)
      : fd_(::memfd_create("vep-image", MFD_CLOEXEC)) {
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

struct DriverCloser {
  void operator()(dsk_driver* d) const { dsk_close(&d); }
};

}  // namespace

OpenResult<Bytes> ReadDskImage(const Bytes& file, const char* type, const std::string& format) {
  dsk_reportfunc_set(QuietReport, QuietReportEnd);
  MemoryFile copy(file);
  if (!copy.ok()) return Opened::Failure("cannot read the " + format + " image into memory");
  DSK_PDRIVER raw = nullptr;
  if (dsk_open(&raw, copy.path().c_str(), type, nullptr) != DSK_ERR_OK || raw == nullptr) {
    return Opened::Failure("damaged " + format + " image");
  }
  const std::unique_ptr<dsk_driver, DriverCloser> driver(raw);
  const std::string non_pc = format + " image of a non-PC disk";
  DSK_GEOMETRY geometry{};
  if (dsk_getgeom(driver.get(), &geometry) != DSK_ERR_OK) return Opened::Failure(non_pc);
  const std::uint64_t sectors =
      std::uint64_t{geometry.dg_cylinders} * geometry.dg_heads * geometry.dg_sectors;
  const std::uint64_t bytes = sectors * geometry.dg_secsize;
  if (bytes == 0) return Opened::Failure(non_pc);
  if (bytes > kMaxMemoryImageBytes) return Opened::Failure("image larger than 64 MB");
  auto image = std::make_unique<Bytes>(bytes);
  for (dsk_lsect_t s = 0; s < sectors; ++s) {
    // A sector the image lacks reads as zeros, as a raw copy would hold it.
    dsk_lread(driver.get(), &geometry, image->data() + s * geometry.dg_secsize, s);
  }
  if (!FindGeometry(MemorySource(*image))) return Opened::Failure(non_pc);
  return image;
}

}  // namespace pc
