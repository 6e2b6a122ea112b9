/*
 * Answers small reads from bytes fetched ahead, so that the source below is asked less often. The
 * rule picks one of two ways for the object's whole life: a single window that Fill moves and
 * WindowFor sizes, or a buffer as large as the image that FillKept fills in blocks. When either
 * fill fails, ReadAt passes the read on just as asked.
 */
#include "images/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace pc {

ReadAhead::ReadAhead(std::unique_ptr<ImageSource> under, ReadAheadRule rule,
                     std::vector<std::uint8_t> first)
    : under_(std::move(under)), size_(under_->Size()), rule_(rule) {
  if (!rule_.keep) {
    window_ = std::move(first);
    ahead_ = window_.size();
    return;
  }
  kept_.reset(new std::uint8_t[size_]);
  held_.resize((size_ + kKeptBlock - 1) / kKeptBlock);
  std::copy(first.begin(), first.end(), kept_.get());
  const bool all = first.size() == size_;
  // Only full blocks count as held: 700 first bytes mark one block. When first is the whole image,
  // its short last block counts too.
  std::fill_n(held_.begin(), all ? held_.size() : first.size() / kKeptBlock, true);
}

bool ReadAhead::ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  if (offset > size_ || bytes > size_ - offset) return false;
  if (bytes == 0) return true;
  if (rule_.keep) {
    if (!FillKept(offset, bytes)) return under_->ReadAt(offset, buffer, bytes);
    std::memcpy(buffer, kept_.get() + offset, bytes);
    return true;
  }
  if (bytes > rule_.largest_read || (!Holds(offset, bytes) && !Fill(offset, bytes))) {
    return under_->ReadAt(offset, buffer, bytes);
  }
  std::memcpy(buffer, window_.data() + (offset - window_at_), bytes);
  return true;
}

bool ReadAhead::Fill(std::uint64_t offset, std::size_t bytes) const {
  // Must come before the resize, since WindowFor judges by the old window's size.
  ahead_ = WindowFor(offset);
  const std::size_t wanted = std::max(ahead_, bytes);
  window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size_ - offset)));
  if (!under_->ReadAt(offset, window_.data(), window_.size())) {
    // The failed read may have overwritten the old bytes; an empty window holds nothing, and the
    // next starts at rule_.first.
    window_.clear();
    return false;
  }
  window_at_ = offset;
  return true;
}

std::size_t ReadAhead::WindowFor(std::uint64_t offset) const {
  const std::uint64_t end = window_at_ + window_.size();
  // A gap up to the window's size still counts as running on. With first 512, small reads at 0,
  // 512 and 1536 get windows of 512, 1024 and 2048.
  const bool runs_on = !window_.empty() && offset >= end && offset - end <= window_.size();
  return runs_on ? std::min(ahead_ * 2, rule_.largest) : rule_.first;
}

bool ReadAhead::FillKept(std::uint64_t offset, std::size_t bytes) const {
  const std::uint64_t to = (offset + bytes - 1) / kKeptBlock + 1;
  const std::uint64_t ahead = std::max<std::uint64_t>(1, rule_.first / kKeptBlock);
  for (std::uint64_t b = offset / kKeptBlock; b < to;) {
    if (held_[b]) {
      ++b;
      continue;
    }
    // With first 2048, a read of 100 bytes at 1000 needs blocks 1 and 2, but 1 to 4 are fetched if
    // none is held.
    const std::uint64_t want = std::min<std::uint64_t>(std::max(to, b + ahead), held_.size());
    std::uint64_t end = b;
    while (end < want && !held_[end]) ++end;
    const std::uint64_t at = b * kKeptBlock;
    // The last block may be short, so the read stops at the image's end.
    const std::uint64_t stop = std::min(end * kKeptBlock, size_);
    if (!under_->ReadAt(at, kept_.get() + at, static_cast<std::size_t>(stop - at))) return false;
    std::fill(held_.begin() + static_cast<long>(b), held_.begin() + static_cast<long>(end), true);
    b = end;
  }
  return true;
}

}  // namespace pc
