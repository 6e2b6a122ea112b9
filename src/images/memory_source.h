#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "images/image_source.h"

namespace pc {

// An image held in memory: unpacked from an archive or a compressed file,
// or handed over whole (the fuzzer).
class MemorySource : public ImageSource {
 public:
  using Bytes = std::vector<std::uint8_t>;
  explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}

  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override;

 private:
  Bytes bytes_;
};

}  // namespace pc
