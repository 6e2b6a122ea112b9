#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pc/image_source.h"

namespace pc {

// An image held in memory: unpacked from an archive or a disk-image format,
// or handed over whole (the fuzzer).
class MemorySource : public ImageSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pc
