#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/open_result.h"
#include "images/archive_reader.h"
#include "images/image_source.h"
#include "images/read_ahead.h"

namespace pc {

// How far ahead of a read a member is inflated (a directory's neighbours are
// read next): in blocks of 16 KB.
inline constexpr ReadAheadRule kMemberReadAhead = {16 * 1024, 16 * 1024, 16 * 1024};

// A member of an archive, inflated only as far as it has been read: the boot
// sector, FATs and directories of a diskette lie near its start, and its
// files are seldom read. It never holds more than the size the archive gives
// for it; a member that inflates to more or to less than that is damaged, and
// the reads that reach its end fail, as do all reads after. A member whose
// size the archive does not give is inflated whole when opened. The reader
// may walk on to other members meanwhile: the member is then found again.
// It inflates as far as it is asked, and the bytes inflated stay: going back
// would mean inflating from the member's start again. One thread reads it.
class ArchiveMemberSource : public ImageSource {
 public:
  // The member the reader stands at, none of it read yet.
  static OpenResult<ArchiveMemberSource> Open(std::shared_ptr<ArchiveReader> reader);

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override;
  // Why a read failed; empty while none has.
  const std::string& Why() const { return why_; }

 private:
  ArchiveMemberSource(std::shared_ptr<ArchiveReader> reader, std::uint64_t size, bool sized)
      : reader_(std::move(reader)), index_(reader_->Current().index), size_(size), sized_(sized) {}
  // Inflates the member up to end at least.
  bool Fill(std::uint64_t end) const;
  // Inflates the member up to end, or to its end before that when unsized.
  bool Inflate(std::uint64_t end) const;
  // Moves the reader back to where this member's bytes held end.
  bool Refind() const;
  bool Fail(std::string why) const;

  std::shared_ptr<ArchiveReader> reader_;
  std::size_t index_;
  std::uint64_t size_;
  bool sized_;
  mutable std::vector<std::uint8_t> bytes_;  // the member's first bytes
  mutable std::string why_;
};

}  // namespace pc
