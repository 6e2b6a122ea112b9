#include "images/dsk_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "images/dsk_library.h"
#include "images/dsk_process.h"
#include "images/fat_boot.h"
#include "images/image_source.h"

namespace pc {

namespace {

// Far longer than opening any diskette or reading 64 KB of it takes; a
// damaged image that sends libdsk round in circles ends the process there.
constexpr unsigned kSecondsToRead = 5;

constexpr int kSocket = kDskStarterSocket;  // the starter's end, then a reader's: its only file

constexpr char kStarterName[] = "vep: libdsk readers";

// Reads a request, and the file that comes with it (-1 without).
bool Receive(int socket, DskRequest& request, int& fd) {
  iovec data{&request, sizeof request};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  while ((n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  fd = -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
      std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    }
  }
  return n == static_cast<ssize_t>(sizeof request);
}

// libdsk would print progress on long operations; we show nothing.
void QuietReport(const char*) {}
void QuietReportEnd() {}

// The reading process leaves the terminal and the program's files to the
// program: no input or output, none of its files held open, none of its
// signal handlers, which would restore the terminal under its feet, and a
// process group of its own, so that keys like Ctrl+C at the terminal reach
// the program alone. It ends when the program closes its socket.
void Detach(int socket) {
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  ::setpgid(0, 0);
  if (socket != kSocket) ::dup2(socket, kSocket);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
  }
  ::close_range(kSocket + 1, ~0U, 0);
}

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

// Sector by sector; a sector the image lacks reads as zeros, as a raw copy
// would hold it.
void ReadSectors(const DskLibrary& dsk, const Opened& image, std::uint64_t first,
                 std::uint32_t count, std::uint8_t* out) {
  const std::size_t size = image.geometry.dg_secsize;
  for (std::uint32_t i = 0; i < count; ++i, out += size) {
    if (dsk.dsk_lread(image.driver, &image.geometry, out, first + i) != DSK_ERR_OK) {
      std::memset(out, 0, size);
    }
  }
}

// The opened image as the FAT reader sees it, to tell a PC diskette.
class DriverSource : public ImageSource {
 public:
  DriverSource(const DskLibrary& dsk, const Opened& image) : dsk_(dsk), image_(image) {}
  std::uint64_t Size() const override { return image_.sectors * image_.geometry.dg_secsize; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override {
    if (offset > Size() || bytes > Size() - offset) return false;
    const std::size_t size = image_.geometry.dg_secsize;
    std::vector<std::uint8_t> sector(size);
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (bytes > 0) {
      ReadSectors(dsk_, image_, offset / size, 1, sector.data());
      const std::size_t skip = offset % size;
      const std::size_t n = std::min(bytes, size - skip);
      std::memcpy(out, sector.data() + skip, n);
      out += n;
      offset += n;
      bytes -= n;
    }
    return true;
  }

 private:
  const DskLibrary& dsk_;
  const Opened& image_;
};

DskOutcome Open(const DskLibrary* dsk, int fd, const char* type, Opened& image) {
  image.fd = fd;
  if (dsk == nullptr) return DskOutcome::kNoLibdsk;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (dsk->dsk_open(&image.driver, path.c_str(), type, nullptr) != DSK_ERR_OK) {
    image.driver = nullptr;
    return DskOutcome::kDamaged;
  }
  if (image.driver == nullptr) return DskOutcome::kDamaged;
  DSK_GEOMETRY& g = image.geometry;
  if (dsk->dsk_getgeom(image.driver, &g) != DSK_ERR_OK) return DskOutcome::kNotPc;
  image.sectors = std::uint64_t{g.dg_cylinders} * g.dg_heads * g.dg_sectors;
  if (image.sectors == 0 || g.dg_secsize == 0 || g.dg_secsize > kMaxDskReadBytes) {
    return DskOutcome::kNotPc;
  }
  if (image.sectors * g.dg_secsize > kMaxMemoryImageBytes) return DskOutcome::kTooLarge;
  if (!FindGeometry(DriverSource(*dsk, image))) return DskOutcome::kNotPc;
  return DskOutcome::kOpened;
}

void Reply(const void* data, std::size_t bytes) { ::send(kSocket, data, bytes, MSG_NOSIGNAL); }

// The memory the program reads the sectors of the answers from; nothing
// when it cannot be mapped.
std::uint8_t* Shared(int fd) {
  void* map = ::mmap(nullptr, kMaxDskReadBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  return map == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(map);
}

// Answers the program's requests until it goes; a hostile image may end it
// sooner, by a crash or the alarm.
[[noreturn]] void Serve(int socket) {
  Detach(socket);
  Reply("", 1);  // started
  const DskLibrary* dsk = LoadDskLibrary();
  std::map<std::uint64_t, Opened> images;
  std::uint64_t next = 1;
  std::uint8_t* sectors = nullptr;
  for (;;) {
    DskRequest request;
    int fd = -1;
    if (!Receive(kSocket, request, fd)) ::_exit(0);
    ::alarm(kSecondsToRead);
    if (request.op == DskOp::kShare && fd >= 0 && !sectors) {
      sectors = Shared(fd);
    } else if (request.op != DskOp::kOpen && fd >= 0) {
      ::close(fd);
    }
    if (request.op == DskOp::kOpen) {
      request.type[sizeof request.type - 1] = '\0';
      Opened image;
      DskOpened answer;
      if (fd >= 0) answer.outcome = Open(dsk, fd, request.type, image);
      if (answer.outcome == DskOutcome::kOpened) {
        const auto size = static_cast<std::uint32_t>(image.geometry.dg_secsize);
        const auto first = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            {sectors ? request.count : 0, image.sectors, kMaxDskReadBytes / size}));
        answer = {DskOutcome::kOpened, DskHandle{0, 0, next}, image.sectors, size, first};
        ReadSectors(*dsk, image, 0, first, sectors);
        images[next++] = image;
      } else if (dsk) {
        Forget(*dsk, image);
      } else if (fd >= 0) {
        ::close(fd);
      }
      Reply(&answer, sizeof answer);
    } else if (request.op == DskOp::kRead) {
      const auto it = images.find(request.image);
      const std::size_t bytes =
          it == images.end() ? 0 : std::size_t{request.count} * it->second.geometry.dg_secsize;
      if (!sectors || bytes == 0 || bytes > kMaxDskReadBytes ||
          request.first > it->second.sectors ||
          request.count > it->second.sectors - request.first) {
        Reply("", 1);  // no sectors: a request the program never makes
      } else {
        ReadSectors(*dsk, it->second, request.first, request.count, sectors);
        Reply(&request.count, sizeof request.count);  // the sectors are in the shared memory
      }
    } else if (request.op == DskOp::kClose) {
      if (const auto it = images.find(request.image); it != images.end()) {
        Forget(*dsk, it->second);
        images.erase(it);
      }
    }
    ::alarm(0);
  }
}

[[noreturn]] void StartReaders() {
  Detach(kSocket);
  ::signal(SIGCHLD, SIG_IGN);  // a reader that ends is gone at once
  // Loaded once here, each reader finds libdsk ready.
  if (const DskLibrary* dsk = LoadDskLibrary()) {
    dsk->dsk_reportfunc_set(QuietReport, QuietReportEnd);
  }
  for (;;) {
    DskRequest request;
    int fd = -1;
    if (!Receive(kSocket, request, fd)) ::_exit(0);
    if (fd < 0) continue;
    // The reader's end closes here, so a failed fork is seen as a reader gone.
    if (::fork() == 0) Serve(fd);
    ::close(fd);
  }
}

// Run under the starter's name, the program is the starter.
__attribute__((constructor)) void StartReadersIfNamed(int argc, char** argv) {
  if (argc == 1 && std::strcmp(argv[0], kStarterName) == 0) StartReaders();
}

}  // namespace

const char* DskStarterName() { return kStarterName; }

}  // namespace pc
