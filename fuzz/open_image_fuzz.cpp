// Feeds arbitrary bytes to the image opener as a file: whatever the bytes
// (a damaged ImageDisk or Teledisk image, a broken archive), choosing the
// source, unpacking it and reading the diskette inside must end without a
// fault. libdsk reads in processes of their own, vep-dsk-reader built
// beside this target with the sanitizers too: their faults on damaged
// images (there are many) end only them; the run fails only when this
// process does.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "media/open_volume.h"

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("image", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (WriteAll(fd, data, size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // As one image of an archive, too: the member named is inflated as read.
    for (const std::string& name : {path, path + "#disk.img"}) {
      auto volume = pc::OpenVolume(name);
      if (volume) {
        volume->List({});
        volume->Label();
        volume->Space();
      }
    }
  }
  ::close(fd);
  return 0;
}
