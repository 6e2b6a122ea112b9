// vep-dsk-reader: reads disk images with libdsk for vep, which starts it
// with a socket and a memory file (pc/dsk_protocol.h) and answers its
// requests until vep closes the socket or goes. libdsk is not made for
// hostile input: a damaged image may crash or hang this process, never vep,
// which ends a reader that is late with its answer.
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <string>

#include "dsk_reader/dsk_library.h"
#include "images/dsk_protocol.h"

namespace {

using dsk_reader::DskLibrary;
using pc::DskAnswer;
using pc::DskRequest;
using pc::DskStatus;
using pc::kDskSocketFd;
using pc::kMaxDskReadBytes;

// Reads a request, and the file that comes with it (-1 without).
bool Receive(DskRequest& request, int& fd) {
  iovec data{&request, sizeof request};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  while ((n = ::recvmsg(kDskSocketFd, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  fd = -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
      std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    }
  }
  return n == static_cast<ssize_t>(sizeof request);
}

void Reply(const DskAnswer& answer) { ::send(kDskSocketFd, &answer, sizeof answer, MSG_NOSIGNAL); }

// Ends the reader as soon as the thread of vep that started it ends, even
// while libdsk is busy on an image, so that no reader outlives vep; idle, it
// ends when vep closes its end of the socket. A thread of the reader's own
// watching the socket would do as well, but would make libdsk's every
// getc take stdio's lock.
bool EndWithTheProgram() {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  pollfd socket{kDskSocketFd, 0, 0};
  return ::poll(&socket, 1, 0) == 0;  // false: gone before that was set
}

// libdsk would print progress on long operations; we show nothing.
void QuietReport(const char*) {}
void QuietReportEnd() {}

// An image open in libdsk.
struct Opened {
  DSK_PDRIVER driver = nullptr;
  DSK_GEOMETRY geometry{};
  int fd = -1;
  std::uint64_t sectors = 0;
};

void Forget(const DskLibrary& dsk, Opened& image) {
  if (image.driver) dsk.dsk_close(&image.driver);
  if (image.fd >= 0) ::close(image.fd);
}

// Sector by sector; a sector that does not read (libdsk says a data error,
// no data, no such sector) holds zeros. The sectors read before the first
// such one.
std::uint32_t ReadSectors(const DskLibrary& dsk, const Opened& image, std::uint64_t first,
                          std::uint32_t count, std::uint8_t* out) {
  const std::size_t size = image.geometry.dg_secsize;
  std::uint32_t readable = count;
  for (std::uint32_t i = 0; i < count; ++i, out += size) {
    if (dsk.dsk_lread(image.driver, &image.geometry, out, first + i) != DSK_ERR_OK) {
      std::memset(out, 0, size);
      readable = std::min(readable, i);
    }
  }
  return readable;
}

DskStatus Open(const DskLibrary& dsk, int fd, const char* type, Opened& image) {
  image.fd = fd;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (dsk.dsk_open(&image.driver, path.c_str(), type, nullptr) != DSK_ERR_OK) {
    image.driver = nullptr;
    return DskStatus::kDamaged;
  }
  if (image.driver == nullptr) return DskStatus::kDamaged;
  DSK_GEOMETRY& g = image.geometry;
  if (dsk.dsk_getgeom(image.driver, &g) != DSK_ERR_OK) return DskStatus::kNoGeometry;
  image.sectors = std::uint64_t{g.dg_cylinders} * g.dg_heads * g.dg_sectors;
  if (image.sectors == 0 || g.dg_secsize == 0 || g.dg_secsize > kMaxDskReadBytes) {
    return DskStatus::kNoGeometry;
  }
  return DskStatus::kDone;
}

class Reader {
 public:
  Reader(const DskLibrary& dsk, std::uint8_t* sectors) : dsk_(dsk), sectors_(sectors) {}

  DskAnswer Answer(DskRequest& request, int fd) {
    if (request.op != pc::DskOp::kOpen && fd >= 0) ::close(fd);
    switch (request.op) {
      case pc::DskOp::kOpen:
        request.type[sizeof request.type - 1] = '\0';
        return OpenImage(fd, request.type, request.count);
      case pc::DskOp::kRead:
        return Read(request);
      case pc::DskOp::kClose:
        if (const auto it = images_.find(request.image); it != images_.end()) {
          Forget(dsk_, it->second);
          images_.erase(it);
        }
        return DskAnswer{DskStatus::kDone};
    }
    return DskAnswer{};
  }

 private:
  DskAnswer OpenImage(int fd, const char* type, std::uint32_t count) {
    if (fd < 0) return DskAnswer{};
    Opened image;
    DskAnswer answer;
    answer.status = Open(dsk_, fd, type, image);
    if (answer.status != DskStatus::kDone) {
      Forget(dsk_, image);
      return answer;
    }
    answer.sector_bytes = static_cast<std::uint32_t>(image.geometry.dg_secsize);
    answer.sectors = image.sectors;
    answer.count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>({count, image.sectors, kMaxDskReadBytes / answer.sector_bytes}));
    answer.readable = ReadSectors(dsk_, image, 0, answer.count, sectors_);
    answer.image = next_++;
    images_[answer.image] = image;
    return answer;
  }

  DskAnswer Read(const DskRequest& request) {
    const auto it = images_.find(request.image);
    if (it == images_.end()) return DskAnswer{};
    const Opened& image = it->second;
    const std::size_t bytes = std::size_t{request.count} * image.geometry.dg_secsize;
    if (bytes == 0 || bytes > kMaxDskReadBytes || request.first > image.sectors ||
        request.count > image.sectors - request.first) {
      return DskAnswer{};  // a request vep never makes
    }
    DskAnswer answer{DskStatus::kDone};
    answer.count = request.count;
    answer.readable = ReadSectors(dsk_, image, request.first, request.count, sectors_);
    return answer;
  }

  const DskLibrary& dsk_;
  std::uint8_t* sectors_;
  std::map<std::uint64_t, Opened> images_;
  std::uint64_t next_ = 1;
};

}  // namespace

int main() {
  // The terminal and vep's files are vep's: nothing but the socket and the
  // memory stays open (vep spawns the reader with /dev/null as its input and
  // output, in a process group of its own, its signals as they come).
  ::close_range(pc::kDskSectorsFd + 1, ~0U, 0);
  if (!EndWithTheProgram()) return 0;
  // A damaged image that crashes libdsk leaves no core file in the user's
  // folder.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  void* map =
      ::mmap(nullptr, kMaxDskReadBytes, PROT_READ | PROT_WRITE, MAP_SHARED, pc::kDskSectorsFd, 0);
  ::close(pc::kDskSectorsFd);
  if (map == MAP_FAILED) return 1;
  auto* sectors = static_cast<std::uint8_t*>(map);
  const pc::OpenResult<const DskLibrary&> dsk = dsk_reader::LoadDskLibrary();
  if (!dsk) {
    const std::string& why = dsk.Reason();
    DskAnswer answer{DskStatus::kNoLibdsk};
    answer.count = static_cast<std::uint32_t>(std::min(why.size(), kMaxDskReadBytes));
    std::memcpy(sectors, why.data(), answer.count);
    Reply(answer);
    return 0;
  }
  dsk->dsk_reportfunc_set(QuietReport, QuietReportEnd);
  Reply(DskAnswer{DskStatus::kDone});  // ready
  Reader reader(*dsk, sectors);
  for (;;) {
    DskRequest request;
    int fd = -1;
    if (!Receive(request, fd)) return 0;
    Reply(reader.Answer(request, fd));
  }
}
