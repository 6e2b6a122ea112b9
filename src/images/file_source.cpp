/*
 * Opens an image file or block device read only and serves bytes from any offset in it. The size
 * is measured once, on opening, and ReadAt holds each request to it; the object owns the
 * descriptor until it is destroyed.
 */
#include "images/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "base/error_text.h"

namespace pc {

namespace {

std::optional<std::uint64_t> SizeOf(int fd, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return static_cast<std::uint64_t>(st.st_size);
  if (!S_ISBLK(st.st_mode)) return std::nullopt;
  // st_size does not give a device's length, so the end is sought; the moved position does not
  // matter to pread.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) return std::nullopt;
  return static_cast<std::uint64_t>(end);
}

}  // namespace

std::string CannotOpen(int error) { return "cannot open: " + ErrorText(error); }

OpenResult<FileSource> FileSource::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenResult<FileSource>::Failure(CannotOpen(errno));
  struct stat st {};
  const auto size = ::fstat(fd, &st) == 0 ? SizeOf(fd, st) : std::nullopt;
  if (!size) {
    ::close(fd);
    return OpenResult<FileSource>::Failure("not a diskette image, device or folder");
  }
  return std::unique_ptr<FileSource>(new FileSource(fd, *size, S_ISREG(st.st_mode)));
}

FileSource::~FileSource() { ::close(fd_); }

bool FileSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  // Subtracting avoids the overflow offset + bytes could have: of 1000 bytes, 200 at 900 exceed
  // the 100 left.
  if (offset > size_ || bytes > size_ - offset) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (bytes > 0) {
    const ssize_t n = ::pread(fd_, out, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file now ends before its measured size; going on would loop forever.
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace pc
