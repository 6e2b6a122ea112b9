#pragma once

#include <cstdint>

namespace pc {

// The processes that read disk images with libdsk (dsk_process.h), and what
// the program asks them over a socket pair: a request, its answer. A new
// reader is first handed (kShare) a memory file that both map, where it
// leaves the sectors of its answers: they cross without the socket's copies
// and buffers, and the answers themselves are short.

enum class DskOp : std::uint32_t { kOpen, kRead, kClose, kShare };

struct DskRequest {
  DskOp op = DskOp::kOpen;
  std::uint32_t count = 0;
  std::uint64_t image = 0;
  std::uint64_t first = 0;
  char type[16] = {};
};

// The starter of the readers is this program run again under this name, its
// socket at fd kDskStarterSocket; it runs from before the program's main to
// its end. It starts a reading process for each request that brings a socket,
// and ends when the program closes its own. Forking the readers from this
// small process of one thread, not from the program, spares the program's
// threads from copying every page they write after each fork.
const char* DskStarterName();
inline constexpr int kDskStarterSocket = 3;

}  // namespace pc
