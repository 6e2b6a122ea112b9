#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/file_stamp.h"
#include "base/open_result.h"
#include "base/read_watch.h"

struct archive;

namespace pc {

struct ArchiveLibrary;
struct FileView;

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
//
// A zip read straight from its file (no compression around it) can also be
// opened at one member's local header, which then is the archive's first
// member: a member reached so needs no walk through the ones before it.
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
  // The zip at path read from place on, where a member's local header lies.
  static OpenResult<ArchiveReader> OpenAt(const std::string& path, std::uint64_t place,
                                          ArchiveReading reading);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Moves to the next file member; false after the last, or when the
  // archive cannot be read on (then Error() says why). A member that could
  // not be read does not stop the walk where libarchive reads on.
  bool Next();
  // Moves to the first file member named name, at its first byte; false
  // when there is none or the archive cannot be read, or when watch, asked
  // as each member is passed, said stop (Error() says so).
  bool Find(const std::string& name, const ReadWatch& watch = {});
  // Asks watch whether to go on past the current member. Where passing it
  // inflates it (an archive compressed as a whole, a 7z), the rest of it is
  // read through first, block by block, watch asked after each, so that a
  // large member is passed in steps; elsewhere Next seeks past it. False
  // when watch said stop.
  bool PassOn(const ReadWatch& watch);
  // Moves to file member index, at its first byte; watch is asked as Find
  // asks it.
  bool Reach(std::size_t index, const ReadWatch& watch = {});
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
  // The file read, as it was opened.
  const FileStamp& Stamp() const { return stamp_; }
  // Whether the archive is a zip read straight from its file; only after
  // Next, Find or Reach answered true.
  bool PlainZip() const;
  // Whether the file is one compressed file (disk.img.gz), no archive around
  // its one member; only after Next, Find or Reach answered true.
  bool LoneCompressedFile() const;
  // Where in the file the current member's local header lies; only for a
  // reader opened with OpenAt.
  std::uint64_t Place() const;

 private:
  ArchiveReader(const ArchiveLibrary& la, int fd, const FileStamp& stamp, ArchiveReading reading,
                std::optional<std::uint64_t> start);
  static OpenResult<ArchiveReader> Make(const std::string& path, ArchiveReading reading,
                                        std::optional<std::uint64_t> start);
  // Opens the archive from its start; false with Error() when it cannot.
  bool Start();
  // Hands libarchive the file, read in blocks of block bytes; its answer.
  int OpenArchive(std::size_t block);
  // True, with Error(), once the program is asked to end.
  bool Ending();
  // Whether moving past a member inflates it.
  bool Inflates() const;
  void Close();

  const ArchiveLibrary& la_;
  int fd_;
  FileStamp stamp_;
  ArchiveReading reading_;
  std::optional<std::uint64_t> start_;  // of a reader opened at a member's place
  std::unique_ptr<FileView> view_;      // the file from there on, as such a reader reads it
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
