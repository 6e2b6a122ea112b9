#pragma once

#include <functional>

namespace pc {

// Asked between the steps of a long read of a diskette image (each member of
// an archive judged, each block of a member unpacked, every 0.1 s that a
// libdsk reader keeps the program waiting), on the thread that asked for the
// read and never on another: the program's step boundary, so the screen
// stays drawn and keys are served while it reads. False stops the read,
// which then fails with kReadStopped. An empty watch lets every read run to
// its end.
using ReadWatch = std::function<bool()>;

inline constexpr const char* kReadStopped = "reading stopped";

// Whether a read asked to go on; true without a watch.
inline bool GoesOn(const ReadWatch& watch) { return !watch || watch(); }

// The watch of the reads this thread makes through an image source, whose
// reads take none (the FAT reader's): empty unless a WatchedReads stands.
const ReadWatch& WatchOfReads();

// Makes watch this thread's watch of reads for as long as it stands (the
// survey's walk), then puts back the one before.
class WatchedReads {
 public:
  explicit WatchedReads(ReadWatch watch);
  ~WatchedReads();
  WatchedReads(const WatchedReads&) = delete;
  WatchedReads& operator=(const WatchedReads&) = delete;

 private:
  ReadWatch before_;
};

}  // namespace pc
