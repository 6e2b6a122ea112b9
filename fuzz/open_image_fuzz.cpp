// Feeds arbitrary bytes to the image opener as a file: whatever the bytes
// (a damaged ImageDisk or Teledisk image, a broken archive), choosing the
// source, unpacking it and reading the diskette inside must end without a
// fault. An archive is also listed as the batch lists it, its members judged
// side by side, and the first members listed are opened (the seeds hold
// archives of many members). libdsk reads in processes of their own,
// vep-dsk-reader built beside this target: their faults on damaged images
// (there are many) end only them; the run fails only when this process does.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "images/open_image.h"
#include "media/open_volume.h"

namespace {

// Members of a listed archive opened at most, for each input.
constexpr std::size_t kMembersOpened = 4;

void Read(const std::string& name) {
  auto volume = pc::OpenVolume(name);
  if (!volume) return;
  volume->List({});
  volume->Label();
  volume->Space();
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
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // As one image of an archive, too: the member named is inflated as read.
    for (const std::string& name : {path, path + "#disk.img"}) Read(name);
    const std::vector<std::string> listed = pc::DisketteNames(path, 2).names;
    for (std::size_t i = 0; i < listed.size() && i < kMembersOpened; ++i) {
      if (listed[i] != path) Read(listed[i]);
    }
  }
  ::close(fd);
  return 0;
}
