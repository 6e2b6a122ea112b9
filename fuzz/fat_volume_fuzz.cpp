// Feeds arbitrary bytes to the FAT reader as a diskette image: whatever the
// bytes, opening, walking every directory, reading every file, the label and
// the free space must end without a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "images/memory_source.h"
#include "media/fat_volume.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto volume = pc::FatVolume::Open(
      std::make_unique<pc::MemorySource>(std::vector<std::uint8_t>(data, data + size)));
  if (volume) {
    pc::VolumePath root;
    Walk(*volume, root);
    volume->Label();
    volume->Space();
  }
  return 0;
}
