/*
 * Reads and writes host files through plain descriptors, and tells in advance whether a path could
 * be written. That check uses stat and access and opens nothing, so its answer holds only for the
 * moment it is made.
 */
#include "base/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/error_text.h"
#include "base/quote.h"

namespace pc {

std::size_t WriteAll(int fd, const void* bytes, std::size_t size) {
  const auto* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, from + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so a stale one would otherwise be reported.
      if (n == 0) errno = EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::optional<std::string> ReadHostFile(const std::string& path, std::size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  ssize_t n = 0;
  while (bytes.size() < max_bytes) {
    n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // n still holds the last read's result: 0 at the end of the file, positive when the limit
  // stopped the loop, negative only after a failure.
  if (n < 0) return std::nullopt;
  // The last read can overshoot: with max_bytes 20000, two full buffers give 32768 bytes, cut
  // here.
  if (bytes.size() > max_bytes) bytes.resize(max_bytes);
  return bytes;
}

std::string UnwritableFile(const std::string& what, const std::string& path) {
  const std::string named = what + " " + QuoteName(path);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return named + " is a directory";
    if (::access(path.c_str(), W_OK) != 0) {
      return named + " cannot be written: " + ErrorText(errno);
    }
    return "";
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
    return named + " cannot be made: there is no directory " + QuoteName(parent.string());
  }
  // Making a file takes write and search permission on its directory; a bare name has no parent
  // part and means the current one.
  if (::access(parent.empty() ? "." : parent.c_str(), W_OK | X_OK) != 0) {
    return named + " cannot be made: " + ErrorText(errno);
  }
  return "";
}

}  // namespace pc
