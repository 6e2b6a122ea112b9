#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "pc/open_result.h"

struct archive;

namespace pc {

struct ArchiveLibrary;

// What a reader is for: members read for their bytes, or only the first bytes
// of each, to judge it by. Those reads never reach a member's end, where its
// checksum is checked, so the checksum is not computed; and the file is read
// in small blocks, since libarchive inflates all the block it holds.
enum class ArchiveReading { kMembers, kHeads };

// One archive (zip, 7z, tar, gzip, bzip2, xz, zstd, ...) open for reading,
// walking forward through its file members; a lone compressed file
// (disk.img.gz) is one member. Members are passed by the archive's own skip,
// which inflates nothing where the sizes are known. Going back opens the
// archive again from its start; the file stays open, so an archive replaced
// meanwhile is not the one read. One thread reads it.
class ArchiveReader {
 public:
  // The file member the reader stands at; index counts the file members.
  struct Member {
    std::size_t index = 0;
    std::string name;
    std::optional<std::uint64_t> size;  // where the archive gives it
  };

  static OpenResult<ArchiveReader> Open(const std::string& path,
                                        ArchiveReading reading = ArchiveReading::kMembers);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Moves to the next file member; false after the last, or when the
  // archive cannot be read on (then Error() says why). A member that could
  // not be read does not stop the walk where libarchive reads on.
  bool Next();
  // Moves to the first file member named name, at its first byte; false
  // when there is none or the archive cannot be read.
  bool Find(const std::string& name);
  // Moves to file member index, at its first byte.
  bool Reach(std::size_t index);
  // The member stood at; only after Next, Find or Reach answered true.
  const Member& Current() const { return current_; }
  // Whether the reader stands at member index with bytes of it read.
  bool At(std::size_t index, std::uint64_t bytes) const {
    return on_member_ && current_.index == index && read_ == bytes;
  }
  // Up to bytes more of the current member: how many, 0 at its end, -1 when
  // it cannot be read (Error() says why).
  long Read(void* buffer, std::size_t bytes);
  // Why the last move or read failed; empty when it did not.
  const std::string& Error() const { return error_; }
  // True while path names the file read, unchanged.
  bool Reads(const std::string& path) const;

 private:
  ArchiveReader(const ArchiveLibrary& la, int fd, const struct stat& stamp, ArchiveReading reading)
      : la_(la), fd_(fd), stamp_(stamp), reading_(reading) {}
  // Opens the archive from its start; false with Error() when it cannot.
  bool Start();
  void Close();

  const ArchiveLibrary& la_;
  int fd_;
  struct stat stamp_;
  ArchiveReading reading_;
  archive* archive_ = nullptr;
  bool on_member_ = false;
  bool ended_ = false;
  bool failed_ = false;         // libarchive failed since the start: Find and Reach start afresh
  std::size_t next_index_ = 0;  // of the member Next moves to
  Member current_;
  std::uint64_t read_ = 0;  // bytes of the current member
  std::string error_;
  std::unordered_map<std::string, std::size_t> first_index_;  // of each name passed
};

// "cannot read the archive", with libarchive's reason when it gives one.
std::string CannotReadArchive(const char* reason);

}  // namespace pc
