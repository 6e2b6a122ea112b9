// Feeds arbitrary bytes to the catalogue's reader as a diskette image:
// whatever the bytes, opening, walking every entry, reading every file, the
// label, serial, format and free space must end without a fault or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/fat_tree.h"
#include "images/memory_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pc::MemorySource image(std::vector<std::uint8_t>(data, data + size));
  auto tree = vep::catalogue::FatTree::Open(image);
  if (!tree) return 0;
  std::vector<vep::catalogue::Entry> files;
  tree->Walk([&](vep::catalogue::Entry& e) {
    if (!e.is_directory) files.push_back(e);
  });
  for (const vep::catalogue::Entry& file : files) {
    tree->Readable(file);
    tree->ReadFile(file, [](const void*, std::size_t) {});
  }
  tree->Label();
  tree->Serial();
  tree->Format();
  tree->FreeBytes();
  return 0;
}
