#include "images/dsk_reader_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/end_request.h"

namespace pc {

namespace {

// Far longer than starting the reader and loading libdsk take, on a machine
// however busy; a start cannot hang on an image.
constexpr double kSecondsToStart = 5;

// How long a wait for an answer goes without asking its watch: keys are
// answered within 0.2 s.
constexpr std::chrono::milliseconds kWatchEvery{100};

using Clock = std::chrono::steady_clock;

// Asks the watch; the time it takes (a help screen read meanwhile) is the
// user's, not the reader's, and moves the deadline on.
bool Watched(const ReadWatch& watch, Clock::time_point& deadline) {
  const auto asked = Clock::now();
  const bool goes_on = watch();
  deadline += Clock::now() - asked;
  return goes_on;
}

std::string FindReader() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  const std::filesystem::path here = self.parent_path();
  for (const std::filesystem::path& path :
       {here / kDskReaderName, here / ".." / "libexec" / "vep" / kDskReaderName}) {
    if (::access(path.c_str(), X_OK) == 0) return path.lexically_normal();
  }
  return "";
}

bool Ending() { return EndSignal() != 0; }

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

// A copy of fd above the reader's fixed descriptors, so that placing one
// there cannot overwrite the other; -1 when fd is.
int Above(int fd) {
  if (fd < 0) return -1;
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, kDskSectorsFd + 1);
  ::close(fd);
  return high;
}

// The reader's memory: sealed against shrinking, so that a reader led astray
// by an image cannot make the program's reads of it fault.
int SectorsFile() {
  const int fd = ::memfd_create("vep-sectors", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  if (::ftruncate(fd, kMaxDskReadBytes) != 0 ||
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
    ::close(fd);
    return -1;
  }
  return Above(fd);
}

// Spawned, not forked: the program may have threads. The reader gets
// /dev/null for its input and output, a process group of its own (keys
// such as Ctrl+C at the terminal reach the program alone), every signal at
// its default and none blocked.
pid_t SpawnReader(const std::string& path, int socket, int sectors) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, socket, kDskSocketFd);
  ::posix_spawn_file_actions_adddup2(&actions, sectors, kDskSectorsFd);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  }
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  ::posix_spawnattr_setflags(
      &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  char* argv[] = {const_cast<char*>(kDskReaderName), nullptr};
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, path.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? child : -1;
}

}  // namespace

const std::string& DskReaderPath() {
  static const std::string path = FindReader();
  return path;
}

bool DskReaderProcess::Spawn() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  const int theirs = Above(ends[1]);
  const int sectors = SectorsFile();
  void* map = sectors >= 0 ? ::mmap(nullptr, kMaxDskReadBytes, PROT_READ, MAP_SHARED, sectors, 0)
                           : MAP_FAILED;
  const pid_t child =
      theirs >= 0 && map != MAP_FAILED ? SpawnReader(DskReaderPath(), theirs, sectors) : -1;
  for (int fd : {theirs, sectors}) {
    if (fd >= 0) ::close(fd);
  }
  if (child < 0) {
    if (map != MAP_FAILED) ::munmap(map, kMaxDskReadBytes);
    ::close(ends[0]);
    return false;
  }
  pid_ = child;
  socket_ = ends[0];
  sectors_ = static_cast<const std::uint8_t*>(map);
  return true;
}

Asked DskReaderProcess::Start(std::string& why) {
  End();
  if (DskReaderPath().empty()) {
    why = std::string("needs ") + kDskReaderName + ", which is not installed beside vep";
    return Asked::kFailed;
  }
  DskAnswer ready;
  const Asked started = Spawn() ? Await(ready, kSecondsToStart, {}) : Asked::kFailed;
  if (started == Asked::kEnding) return started;
  if (started != Asked::kAnswered) {
    why = std::string("failed: ") + kDskReaderName + " did not start";
    return Asked::kFailed;
  }
  if (ready.status == DskStatus::kDone) return Asked::kAnswered;
  why.assign(reinterpret_cast<const char*>(sectors_),
             std::min<std::size_t>(ready.count, kMaxDskReadBytes));
  End();
  return Asked::kFailed;
}

Asked DskReaderProcess::Ask(const DskRequest& request, int fd, DskAnswer& answer, double seconds,
                            const ReadWatch& watch) {
  if (!Running()) return Asked::kGone;
  if (!Send(socket_, request, fd)) {
    End();
    return Asked::kGone;
  }
  try {
    return Await(answer, seconds, watch);
  } catch (...) {
    End();  // its answer would be taken for the next request's
    throw;
  }
}

// Waits for the answer, the reader ended when none comes in time or the
// watch stops the wait.
Asked DskReaderProcess::Await(DskAnswer& answer, double seconds, const ReadWatch& watch) {
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(seconds));
  pollfd fd{socket_, POLLIN, 0};
  for (;;) {
    if (Ending()) {
      End();
      return Asked::kEnding;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    const auto slice = watch ? std::min(left, kWatchEvery) : left;
    const int n = PollOrSignal(fd, static_cast<int>(slice.count()));
    if (n < 0 && errno != EINTR) break;
    if (n == 0 && watch && !Watched(watch, deadline)) {
      End();
      return Asked::kStopped;
    }
    if (n <= 0) continue;
    const ssize_t got = ::recv(socket_, &answer, sizeof answer, MSG_TRUNC | MSG_DONTWAIT);
    if (got == static_cast<ssize_t>(sizeof answer)) return Asked::kAnswered;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got > 0) break;  // says what it never would
    // Gone. Killed from outside (the OOM killer, a user, the end of the
    // thread that started it), it was not the image that ended it.
    const int status = End();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? Asked::kGone : Asked::kFailed;
  }
  End();
  return Asked::kFailed;
}

int DskReaderProcess::End() {
  // Killed before its socket closes: a reader that saw the socket close would
  // end by itself, and what it starts on its way out (a sanitizer's leak
  // check forks a helper) would outlive it, unreaped.
  int status = 0;
  if (pid_ > 0) {  // never kill(-1): every process the user has
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  if (sectors_) ::munmap(const_cast<std::uint8_t*>(sectors_), kMaxDskReadBytes);
  sectors_ = nullptr;
  return status;
}

}  // namespace pc
