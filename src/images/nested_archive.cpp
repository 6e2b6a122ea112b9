/*
 * Unpacks an archive's member into an anonymous file in memory and hands out a /proc path to it.
 * OpenNestedArchive compares the request with the one file its thread holds and calls CopyMember
 * only when names or stamp differ. The thread's Held owns the descriptor, so a returned path is
 * good only until that thread opens another member or ends.
 */
#include "images/nested_archive.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/file_stamp.h"
#include "base/host_file.h"
#include "images/archive_image.h"
#include "images/image_source.h"

namespace pc {

namespace {

// The member's bytes are copied into the file in steps of this many.
constexpr std::size_t kCopyBytes = 1 << 16;
const char* const kNoMemory = "not enough memory for the archive inside the archive";

struct Held {
  std::string outer;
  std::string member;
  FileStamp stamp;
  int fd = -1;

  Held() = default;
  // A copy would close the same descriptor a second time.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { Forget(); }
  void Forget() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd); }
};

Held& LastNested() {
  thread_local Held held;
  return held;
}

// The member copied into a new file in memory; its descriptor, or -1 with why.
int CopyMember(const std::string& outer, const std::string& member, const ReadWatch& watch,
               std::string& why) {
  auto source = OpenArchiveMember(outer, member, watch);
  if (!source) {
    why = source.Reason();
    return -1;
  }
  const int fd = ::memfd_create("vep-archive", MFD_CLOEXEC);
  if (fd < 0) {
    why = kNoMemory;
    return -1;
  }
  std::array<std::uint8_t, kCopyBytes> block;
  // An empty why means all is well so far, so it must come in empty. A member of 70000 bytes is
  // copied as 65536 and then 4464.
  for (std::uint64_t at = 0; at < source->Size() && why.empty(); at += block.size()) {
    const auto part =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), source->Size() - at));
    if (!source->ReadAt(at, block.data(), part)) {
      // A failure without a reason still needs one, or the cut copy would pass for a whole one
      // below.
      why = source->Why().empty() ? "cannot read the archive" : source->Why();
    } else if (pc::WriteAll(fd, block.data(), part) != part) {
      why = kNoMemory;
    } else if (!GoesOn(watch)) {
      why = kReadStopped;
    }
  }
  if (why.empty()) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

OpenResult<NestedArchive> OpenNestedArchive(const std::string& outer, const std::string& member,
                                            const ReadWatch& watch) {
  using Opened = OpenResult<NestedArchive>;
  Held& held = LastNested();
  // Taken before the copy, so that a file changed meanwhile fails the comparison at the next call
  // and is unpacked again.
  const auto stamp = FileStampOf(outer);
  if (!stamp) return Opened::Failure("cannot read the archive");
  if (held.fd < 0 || held.outer != outer || held.member != member || held.stamp != *stamp) {
    // Forgotten before the copy: if that fails, fd stays -1 and the next call starts afresh
    // instead of matching the old names.
    held.Forget();
    std::string why;
    const int fd = CopyMember(outer, member, watch, why);
    if (fd < 0) return Opened::Failure(why);
    held.outer = outer;
    held.member = member;
    held.stamp = *stamp;
    held.fd = fd;
  }
  return std::make_unique<NestedArchive>(NestedArchive{held.Path()});
}

}  // namespace pc
