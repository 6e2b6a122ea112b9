#include "pc/dsk_process.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc/dsk_library.h"
#include "pc/fat_boot.h"
#include "pc/image_source.h"

namespace pc {

namespace {

enum Op : std::uint32_t { kOpen, kRead, kClose };

struct Request {
  Op op = kOpen;
  std::uint32_t count = 0;
  std::uint64_t handle = 0;
  std::uint64_t first = 0;
  char type[16] = {};
};

// Far longer than opening any diskette or reading 64 KB of it takes; a
// damaged image that sends libdsk round in circles ends the process there.
constexpr unsigned kSecondsToRead = 5;

constexpr int kSocket = 3;  // the reading process's end, and its only file

// ---- The reading process ----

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

bool Receive(int socket, Request& request, int& fd) {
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

void Reply(const void* data, std::size_t bytes) { ::send(kSocket, data, bytes, MSG_NOSIGNAL); }

// Answers the program's requests until it goes; a hostile image may end it
// sooner, by a crash or the alarm.
[[noreturn]] void Serve(int socket) {
  Detach(socket);
  const DskLibrary* dsk = LoadDskLibrary();
  if (dsk) dsk->dsk_reportfunc_set(QuietReport, QuietReportEnd);
  std::map<std::uint64_t, Opened> images;
  std::uint64_t next = 1;
  std::vector<std::uint8_t> block(sizeof(DskOpened) + kMaxDskReadBytes);
  for (;;) {
    Request request;
    int fd = -1;
    if (!Receive(kSocket, request, fd)) ::_exit(0);
    ::alarm(kSecondsToRead);
    if (request.op != kOpen && fd >= 0) ::close(fd);
    if (request.op == kOpen) {
      request.type[sizeof request.type - 1] = '\0';
      Opened image;
      DskOpened answer;
      if (fd >= 0) answer.outcome = Open(dsk, fd, request.type, image);
      std::size_t bytes = sizeof answer;
      if (answer.outcome == DskOutcome::kOpened) {
        const auto size = static_cast<std::uint32_t>(image.geometry.dg_secsize);
        const auto first = static_cast<std::uint32_t>(
            std::min<std::uint64_t>({request.count, image.sectors, kMaxDskReadBytes / size}));
        answer = {DskOutcome::kOpened, DskHandle{0, 0, next}, image.sectors, size, first};
        ReadSectors(*dsk, image, 0, first, block.data() + sizeof answer);
        bytes += std::size_t{first} * size;
        images[next++] = image;
      } else if (dsk) {
        Forget(*dsk, image);
      } else if (fd >= 0) {
        ::close(fd);
      }
      std::memcpy(block.data(), &answer, sizeof answer);
      Reply(block.data(), bytes);
    } else if (request.op == kRead) {
      const auto it = images.find(request.handle);
      const std::size_t bytes =
          it == images.end() ? 0 : std::size_t{request.count} * it->second.geometry.dg_secsize;
      if (bytes == 0 || bytes > kMaxDskReadBytes || request.first > it->second.sectors ||
          request.count > it->second.sectors - request.first) {
        Reply("", 1);  // no sectors: a request the program never makes
      } else {
        ReadSectors(*dsk, it->second, request.first, request.count, block.data());
        Reply(block.data(), bytes);
      }
    } else if (request.op == kClose) {
      if (const auto it = images.find(request.handle); it != images.end()) {
        Forget(*dsk, it->second);
        images.erase(it);
      }
    }
    ::alarm(0);
  }
}

// ---- The program's side ----

// What the reading process says of an image, as far as the program can
// check it: libdsk may have been led astray.
bool Plausible(const DskOpened& image) {
  return image.sector_bytes > 0 && image.sector_bytes <= kMaxDskReadBytes && image.sectors > 0 &&
         image.sectors <= kMaxMemoryImageBytes / image.sector_bytes &&
         image.first_sectors <= image.sectors;
}

// One reading process, started when first needed.
class DskProcess {
 public:
  DskOpened Open(int fd, const char* type, std::uint32_t sectors,
                 std::vector<std::uint8_t>& first) {
    const std::lock_guard lock(mutex_);
    DskOpened answer;
    if (!Started()) return answer;
    Request request;
    request.op = kOpen;
    request.count = sectors;
    std::strncpy(request.type, type, sizeof request.type - 1);
    if (!Send(request, fd)) return answer;
    const ssize_t n = Receive(reply_.data(), reply_.size());
    if (n < static_cast<ssize_t>(sizeof answer)) return answer;
    std::memcpy(&answer, reply_.data(), sizeof answer);
    const std::size_t bytes = std::size_t{answer.first_sectors} * answer.sector_bytes;
    if (static_cast<std::size_t>(n) != sizeof answer + bytes) return DskOpened{};
    if (answer.outcome == DskOutcome::kOpened && !Plausible(answer)) return DskOpened{};
    first.assign(reply_.begin() + sizeof answer, reply_.begin() + static_cast<long>(n));
    answer.handle.start = start_;
    return answer;
  }

  DskRead Read(const DskHandle& handle, std::uint64_t first, std::uint32_t count, void* buffer,
               std::size_t bytes) {
    const std::lock_guard lock(mutex_);
    if (socket_ < 0 || handle.start != start_) return DskRead::kGone;
    Request request;
    request.op = kRead;
    request.handle = handle.image;
    request.first = first;
    request.count = count;
    return Send(request, -1) && Answer(buffer, bytes) ? DskRead::kDone : DskRead::kFailed;
  }

  void Close(const DskHandle& handle) {
    const std::lock_guard lock(mutex_);
    if (socket_ < 0 || handle.start != start_) return;
    Request request;
    request.op = kClose;
    request.handle = handle.image;
    Send(request, -1);
  }

 private:
  bool Started() {
    if (socket_ >= 0) return true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) Serve(ends[1]);
    ::close(ends[1]);
    if (child < 0) {
      ::close(ends[0]);
      return false;
    }
    socket_ = ends[0];
    child_ = child;
    ++start_;
    reply_.resize(sizeof(DskOpened) + kMaxDskReadBytes);
    return true;
  }

  bool Send(const Request& request, int fd) {
    iovec data{const_cast<Request*>(&request), sizeof request};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (fd >= 0) {
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      cmsghdr* c = CMSG_FIRSTHDR(&message);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof fd);
      std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    ssize_t n;
    while ((n = ::sendmsg(socket_, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof request)) return true;
    Lost();
    return false;
  }

  // The answer's length; the process is lost when none comes.
  ssize_t Receive(void* buffer, std::size_t bytes) {
    ssize_t n;
    while ((n = ::recv(socket_, buffer, bytes, MSG_TRUNC)) < 0 && errno == EINTR) {
    }
    if (n <= 0) Lost();
    return n;
  }

  // An answer of exactly bytes.
  bool Answer(void* buffer, std::size_t bytes) {
    return Receive(buffer, bytes) == static_cast<ssize_t>(bytes);
  }

  // Crashed or hung on a damaged image; the next image starts another.
  void Lost() {
    ::close(socket_);
    socket_ = -1;
    ::kill(child_, SIGKILL);
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  // One request and its answer at a time: threads may share the process.
  std::mutex mutex_;
  int socket_ = -1;
  pid_t child_ = -1;
  std::uint32_t start_ = 0;
  std::vector<std::uint8_t> reply_;  // an opening's answer, kept for the next
};

// The reading processes, one for each thread that opens images while there
// are no more such threads than cores: libdsk unpacks an image for as long
// as the program then reads it, so one process for the batch's parts would
// make them wait for each other.
class DskProcesses {
 public:
  static DskProcesses& Get() {
    static DskProcesses& all = *new DskProcesses;  // lives while images do, to the end
    return all;
  }

  DskOpened Open(int fd, const char* type, std::uint32_t sectors,
                 std::vector<std::uint8_t>& first) {
    thread_local const std::uint32_t mine = next_++ % count_;
    DskOpened answer = processes_[mine].Open(fd, type, sectors, first);
    answer.handle.process = mine;
    return answer;
  }

  DskRead Read(const DskHandle& handle, std::uint64_t first, std::uint32_t count, void* buffer,
               std::size_t bytes) {
    if (handle.process >= count_) return DskRead::kFailed;
    return processes_[handle.process].Read(handle, first, count, buffer, bytes);
  }

  void Close(const DskHandle& handle) {
    if (handle.process < count_) processes_[handle.process].Close(handle);
  }

 private:
  const std::uint32_t count_ = std::max(1u, std::thread::hardware_concurrency());
  const std::unique_ptr<DskProcess[]> processes_ = std::make_unique<DskProcess[]>(count_);
  std::atomic<std::uint32_t> next_ = 0;
};

}  // namespace

DskOpened OpenInDskProcess(int fd, const char* type, std::uint32_t sectors,
                           std::vector<std::uint8_t>& first) {
  return DskProcesses::Get().Open(fd, type, sectors, first);
}

DskRead ReadInDskProcess(const DskHandle& handle, std::uint64_t first, std::uint32_t count,
                         void* buffer, std::size_t bytes) {
  return DskProcesses::Get().Read(handle, first, count, buffer, bytes);
}

void CloseInDskProcess(const DskHandle& handle) { DskProcesses::Get().Close(handle); }

}  // namespace pc
