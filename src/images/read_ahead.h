#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "images/image_source.h"

namespace pc {

// How far ahead of a small read a ReadAhead reads. The window starts at
// first bytes and doubles, up to largest, while the reads run on past its
// end, as the directories of a tree made in one go follow one another on
// the image; a read that lands elsewhere starts it at first again, so
// scattered directories are not paid for with bytes read and never used. A
// read larger than its window (a FAT, a root directory) makes the window
// larger, not the one after it. A read larger than largest_read is read as
// asked.
//
// With keep, every byte read stays instead, for a source whose every read is
// a round trip to another process: a directory's second cluster lies past
// its subdirectories, so a walk jumps back into bytes read ahead before. A
// read not held is then read from its first byte not held, first bytes at
// least, up to the next byte held (largest and largest_read do not apply);
// nothing is read twice.
struct ReadAheadRule {
  std::size_t first;
  std::size_t largest;
  std::size_t largest_read;
  bool keep = false;
};

// A raw image file: one system call then serves many directories of a
// survey; a diskette's scattered directories cost a sector each.
inline constexpr ReadAheadRule kFileReadAhead = {512, 64 * 1024, 8 * 1024};

// One window read ahead of the reads, stacked over any image source whose
// every read costs (a system call, a round trip to libdsk's reader, a call
// into libarchive). A window that cannot be read whole (a damaged block
// ahead, a source cut short) leaves the read to be made as asked. One
// thread reads it.
class ReadAhead : public ImageSource {
 public:
  // first: the source's first bytes where its opening read them, the first
  // window.
  ReadAhead(std::unique_ptr<ImageSource> under, ReadAheadRule rule,
            std::vector<std::uint8_t> first = {});

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override;
  bool Whole() const override { return under_->Whole(); }

 private:
  bool Holds(std::uint64_t offset, std::size_t bytes) const {
    return offset >= window_at_ && offset - window_at_ + bytes <= window_.size();
  }
  // Reads the window for a read of bytes at offset; false when it cannot.
  bool Fill(std::uint64_t offset, std::size_t bytes) const;
  // The window's size for the read at offset.
  std::size_t WindowFor(std::uint64_t offset) const;
  // With keep: reads what is not held of [offset, offset + bytes).
  bool FillKept(std::uint64_t offset, std::size_t bytes) const;

  // What is kept is held in blocks of this many bytes, a diskette's sector.
  static constexpr std::uint64_t kKeptBlock = 512;

  std::unique_ptr<ImageSource> under_;
  std::uint64_t size_;  // the source's, which never changes
  ReadAheadRule rule_;
  mutable std::vector<std::uint8_t> window_;  // the image's bytes from window_at_
  mutable std::uint64_t window_at_ = 0;
  // The window the rule gave the last read, which grows while reads run on;
  // a larger read makes a larger window, but not a larger next one.
  mutable std::size_t ahead_ = 0;
  std::unique_ptr<std::uint8_t[]> kept_;  // with keep: left unset, so what is unread costs nothing
  mutable std::vector<bool> held_;        // with keep: of each block
};

}  // namespace pc
