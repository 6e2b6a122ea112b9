/*
 * Copies the asked range out of the bytes held in memory, refusing one that passes their end.
 */
#include "images/memory_source.h"

#include <cstring>

namespace pc {

bool MemorySource::ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  // Checking offset first keeps the subtraction from wrapping.
  if (offset > bytes_.size() || bytes > bytes_.size() - offset) return false;
  if (bytes > 0) std::memcpy(buffer, bytes_.data() + offset, bytes);
  return true;
}

}  // namespace pc
