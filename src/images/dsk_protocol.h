#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// What the program says to vep-dsk-reader, the small program that reads disk
// images with libdsk (src/dsk_reader/), over a socket pair: a request, then
// its answer, one at a time. The reader starts with its end of the socket
// at kDskSocketFd and a memory file the program maps at kDskSectorsFd, where
// it leaves the sectors it reads: they cross without the socket's copies and
// buffers, so the answers themselves are short. Its first answer comes
// unasked: ready, or why libdsk cannot be loaded (the text in the memory).

inline constexpr int kDskSocketFd = 3;
inline constexpr int kDskSectorsFd = 4;
inline constexpr char kDskReaderName[] = "vep-dsk-reader";

// The size of the shared memory: the most one answer brings.
inline constexpr std::size_t kMaxDskReadBytes = 1 << 16;

// kOpen comes with the image's file, opened with libdsk's driver type and
// read from its start for up to count sectors; kRead reads count sectors
// from first on of an image opened; kClose forgets one.
enum class DskOp : std::uint32_t { kOpen, kRead, kClose };

struct DskRequest {
  DskOp op = DskOp::kOpen;
  std::uint32_t count = 0;
  std::uint64_t image = 0;
  std::uint64_t first = 0;
  char type[16] = {};
};

// kDone: opened (the image's number and geometry), read or closed, count
// sectors in the memory, of which the first readable read: the one after
// them could not be (libdsk found a data error, no data or no such sector
// there, as a drive would) and holds zeros; kNoLibdsk: count bytes of the
// reason in the memory.
enum class DskStatus : std::int32_t { kDone, kRefused, kDamaged, kNoGeometry, kNoLibdsk };

struct DskAnswer {
  DskStatus status = DskStatus::kRefused;
  std::uint32_t sector_bytes = 0;
  std::uint64_t image = 0;
  std::uint64_t sectors = 0;
  std::uint32_t count = 0;
  std::uint32_t readable = 0;
};

}  // namespace pc
