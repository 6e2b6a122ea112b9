// Feeds arbitrary bytes to the FAT reader as a diskette image: whatever the
// bytes, opening, walking every directory, reading every file, the label and
// the free space must end without a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/fat_volume.h"

namespace {

constexpr std::size_t kReadLimit = 1 << 16;

void Walk(pc::Volume& volume, pc::VolumePath& dir) {
  const auto entries = volume.List(dir);
  if (!entries) return;
  for (const pc::DirEntry& e : *entries) {
    if (e.attributes & pc::attr::kVolumeLabel) continue;
    if (!(e.attributes & pc::attr::kDirectory)) {
      volume.Read(dir, e.name, kReadLimit);
    } else if (e.name[0] != '.') {
      dir.push_back(e.name);
      Walk(volume, dir);
      dir.pop_back();
    }
  }
}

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
    auto volume = pc::FatVolume::Open("/proc/self/fd/" + std::to_string(fd));
    if (volume) {
      pc::VolumePath root;
      Walk(*volume, root);
      volume->Label();
      volume->Space();
    }
  }
  ::close(fd);
  return 0;
}
