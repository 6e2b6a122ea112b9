#include "images/dsk_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "images/dsk_reader.h"
#include "images/image_source.h"

namespace pc {

namespace {

// Sends a request, with the file fd when it is one; false when the other end
// has gone.
bool Send(int socket, const DskRequest& request, int fd) {
  iovec data{const_cast<DskRequest*>(&request), sizeof request};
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
  while ((n = ::sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(sizeof request);
}

// Runs this program afresh as the starter of the readers, its end of the
// socket at kDskStarterSocket; -1 when it cannot. Spawned, not forked: the
// program may have threads, and a child forked from it could make only
// async-signal-safe calls, never load libdsk or allocate. No signal is
// blocked there, so that a hung reader's alarm ends it.
pid_t SpawnStarter(int socket) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, socket, kDskStarterSocket);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>(DskStarterName()), nullptr};
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, "/proc/self/exe", &actions, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? child : -1;
}

// Whether the reader at socket says it has started: a starter killed with
// the request on its way closes the reader's end unanswered.
bool Begun(int socket) {
  char started;
  ssize_t n;
  while ((n = ::recv(socket, &started, 1, 0)) < 0 && errno == EINTR) {
  }
  return n == 1;
}

// The process that forks the readers, started when the first reader is
// needed, and again if it has gone.
class DskStarter {
 public:
  // The program's end of a new reader's socket; -1 when none can be started.
  // Threads wait for their readers to begin side by side: the starter forks
  // each at once, and a reader readies itself on its own.
  int NewReader() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      int ends[2];
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
      bool sent;
      std::uint64_t start;
      {
        const std::lock_guard lock(mutex_);
        if (socket_ < 0 && !Started()) {
          ::close(ends[0]);
          ::close(ends[1]);
          return -1;
        }
        sent = Send(socket_, DskRequest{}, ends[1]);
        start = start_;
      }
      ::close(ends[1]);
      if (sent && Begun(ends[0])) return ends[0];
      ::close(ends[0]);
      const std::lock_guard lock(mutex_);
      if (start == start_) Lost();  // unless another thread found it gone first
    }
    return -1;
  }

 private:
  bool Started() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t child = SpawnStarter(ends[1]);
    ::close(ends[1]);
    if (child < 0) {
      ::close(ends[0]);
      return false;
    }
    socket_ = ends[0];
    child_ = child;
    ++start_;
    return true;
  }

  // Gone (killed, say): its readers read on, and the next reader needs
  // another starter.
  void Lost() {
    ::close(socket_);
    socket_ = -1;
    if (child_ <= 0) return;  // never kill(-1): every process the user has
    ::kill(child_, SIGKILL);
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }

  std::mutex mutex_;
  int socket_ = -1;
  pid_t child_ = -1;
  std::uint64_t start_ = 0;  // counts the starters started
};

// What the reading process says of an image, as far as the program can
// check it: libdsk may have been led astray.
bool Plausible(const DskOpened& image) {
  return image.sector_bytes > 0 && image.sector_bytes <= kMaxDskReadBytes && image.sectors > 0 &&
         image.sectors <= kMaxMemoryImageBytes / image.sector_bytes &&
         image.first_sectors <= image.sectors &&
         image.first_sectors <= kMaxDskReadBytes / image.sector_bytes;
}

// One reading process, started when first needed. A reader ends when its
// socket closes (or, busy on a damaged image, at its alarm), so closing the
// socket is all it takes to be rid of one.
class DskProcess {
 public:
  DskOpened Open(DskStarter& starter, int fd, const char* type, std::uint32_t sectors,
                 std::vector<std::uint8_t>& first) {
    const std::lock_guard lock(mutex_);
    DskOpened answer;
    DskRequest request;
    request.op = DskOp::kOpen;
    request.count = sectors;
    std::strncpy(request.type, type, sizeof request.type - 1);
    // A reader that has gone since its last answer (killed, say) is started
    // again; the image is not to blame.
    bool sent = false;
    for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
      if (!Started(starter)) return answer;
      sent = Send(socket_, request, fd);
      if (!sent) Lost();
    }
    if (!sent) return answer;
    if (Receive(&answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) return DskOpened{};
    if (answer.outcome != DskOutcome::kOpened) answer.first_sectors = 0;
    if (answer.outcome == DskOutcome::kOpened && !Plausible(answer)) return DskOpened{};
    first.assign(sectors_, sectors_ + std::size_t{answer.first_sectors} * answer.sector_bytes);
    answer.handle.start = start_;
    return answer;
  }

  DskRead Read(const DskHandle& handle, std::uint64_t first, std::uint32_t count, void* buffer,
               std::size_t bytes) {
    // The sectors come through the shared memory, which holds no more.
    if (bytes > kMaxDskReadBytes) return DskRead::kFailed;
    const std::lock_guard lock(mutex_);
    if (socket_ < 0 || handle.start != start_) return DskRead::kGone;
    DskRequest request;
    request.op = DskOp::kRead;
    request.image = handle.image;
    request.first = first;
    request.count = count;
    if (!Send(socket_, request, -1)) {
      Lost();
      return DskRead::kGone;  // before this read: it did not end the reader
    }
    std::uint32_t done = 0;
    if (Receive(&done, sizeof done) != static_cast<ssize_t>(sizeof done) || done != count) {
      return DskRead::kFailed;
    }
    std::memcpy(buffer, sectors_, bytes);
    return DskRead::kDone;
  }

  void Close(const DskHandle& handle) {
    const std::lock_guard lock(mutex_);
    if (socket_ < 0 || handle.start != start_) return;
    DskRequest request;
    request.op = DskOp::kClose;
    request.image = handle.image;
    if (!Send(socket_, request, -1)) Lost();
  }

  // Keeps fd when the reader is the one that was told to close the image.
  void Keep(const DskHandle& closed, int fd) {
    const std::lock_guard lock(mutex_);
    if (spare_ < 0 && socket_ >= 0 && closed.start == start_) {
      spare_ = fd;
    } else if (fd >= 0) {
      ::close(fd);
    }
  }

  int Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(spare_, -1);
  }

 private:
  bool Started(DskStarter& starter) {
    if (socket_ >= 0) return true;
    socket_ = starter.NewReader();
    if (socket_ < 0) return false;
    if (!Share()) {
      Lost();
      return false;
    }
    ++start_;
    return true;
  }

  // Hands the new reader the memory it leaves the sectors of its answers in,
  // sealed so that it cannot shrink: a reader led astray by an image could
  // otherwise make the program's reads of it fault.
  bool Share() {
    const int fd = ::memfd_create("vep-sectors", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    const bool sealed = ::ftruncate(fd, kMaxDskReadBytes) == 0 &&
                        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) == 0;
    void* map =
        sealed ? ::mmap(nullptr, kMaxDskReadBytes, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    DskRequest request;
    request.op = DskOp::kShare;
    const bool sent = map != MAP_FAILED && Send(socket_, request, fd);
    ::close(fd);
    if (map != MAP_FAILED) sectors_ = static_cast<const std::uint8_t*>(map);
    return sent;
  }

  // The answer's length; the reader is lost when none comes.
  ssize_t Receive(void* buffer, std::size_t bytes) {
    ssize_t n;
    while ((n = ::recv(socket_, buffer, bytes, MSG_TRUNC)) < 0 && errno == EINTR) {
    }
    if (n <= 0 || static_cast<std::size_t>(n) > bytes) Lost();
    return n;
  }

  // Crashed, hung or led astray by a damaged image; the next image starts
  // another.
  void Lost() {
    ::close(socket_);
    socket_ = -1;
    if (sectors_) ::munmap(const_cast<std::uint8_t*>(sectors_), kMaxDskReadBytes);
    sectors_ = nullptr;
  }

  // One request and its answer at a time: threads may share the process.
  std::mutex mutex_;
  int socket_ = -1;
  std::uint32_t start_ = 0;
  const std::uint8_t* sectors_ = nullptr;  // the reader's, shared: only copied from
  int spare_ = -1;                         // the memory file of an image closed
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
    const std::uint32_t mine = Mine();
    DskOpened answer = processes_[mine].Open(starter_, fd, type, sectors, first);
    answer.handle.process = mine;
    return answer;
  }

  void Keep(const DskHandle& closed, int fd) {
    if (closed.process == Mine()) {
      processes_[closed.process].Keep(closed, fd);
    } else if (fd >= 0) {
      ::close(fd);
    }
  }

  int Take() { return processes_[Mine()].Take(); }

  DskRead Read(const DskHandle& handle, std::uint64_t first, std::uint32_t count, void* buffer,
               std::size_t bytes) {
    if (handle.process >= count_) return DskRead::kFailed;
    return processes_[handle.process].Read(handle, first, count, buffer, bytes);
  }

  void Close(const DskHandle& handle) {
    if (handle.process < count_) processes_[handle.process].Close(handle);
  }

 private:
  // The calling thread's process.
  std::uint32_t Mine() {
    thread_local const std::uint32_t mine = next_++ % count_;
    return mine;
  }

  DskStarter starter_;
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

void KeepDskFile(const DskHandle& closed, int fd) { DskProcesses::Get().Keep(closed, fd); }

int TakeDskFile() { return DskProcesses::Get().Take(); }

}  // namespace pc
