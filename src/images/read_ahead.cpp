#include "images/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace pc {

bool ReadAhead::ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  const std::uint64_t size = Size();
  if (offset > size || bytes > size - offset) return false;
  if (bytes == 0) return true;
  if (bytes > rule_.largest_read || (!Holds(offset, bytes) && !Fill(offset, bytes))) {
    return under_->ReadAt(offset, buffer, bytes);
  }
  std::memcpy(buffer, window_.data() + (offset - window_at_), bytes);
  return true;
}

bool ReadAhead::Fill(std::uint64_t offset, std::size_t bytes) const {
  const std::size_t wanted = std::max(WindowFor(offset), bytes);
  window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, Size() - offset)));
  if (!under_->ReadAt(offset, window_.data(), window_.size())) {
    window_.clear();
    return false;
  }
  window_at_ = offset;
  return true;
}

std::size_t ReadAhead::WindowFor(std::uint64_t offset) const {
  const std::uint64_t end = window_at_ + window_.size();
  const bool runs_on = !window_.empty() && offset >= end && offset - end <= window_.size();
  return runs_on ? std::min(window_.size() * 2, rule_.largest) : rule_.first;
}

}  // namespace pc
