#include "images/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

namespace pc {

namespace {

std::optional<std::uint64_t> SizeOf(int fd, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return static_cast<std::uint64_t>(st.st_size);
  if (!S_ISBLK(st.st_mode)) return std::nullopt;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) return std::nullopt;
  return static_cast<std::uint64_t>(end);
}

}  // namespace

std::string CannotOpen(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return "cannot open: " + text;
}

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
  if (offset > size_ || bytes > size_ - offset) return false;
  if (bytes == 0) return true;
  if (!file_ || bytes > kLargestWindowed) return ReadThrough(offset, buffer, bytes);
  const bool inside = offset >= window_at_ && offset - window_at_ + bytes <= window_.size();
  if (!inside) {
    const std::size_t wanted = std::max(WindowFor(offset), bytes);
    window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size_ - offset)));
    if (!ReadThrough(offset, window_.data(), window_.size())) {
      window_.clear();
      return false;
    }
    window_at_ = offset;
  }
  std::memcpy(buffer, window_.data() + (offset - window_at_), bytes);
  return true;
}

std::size_t FileSource::WindowFor(std::uint64_t offset) const {
  const std::uint64_t end = window_at_ + window_.size();
  const bool runs_on = !window_.empty() && offset >= end && offset - end <= window_.size();
  return runs_on ? std::min(window_.size() * 2, kLargestWindow) : kFirstWindow;
}

bool FileSource::ReadThrough(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (bytes > 0) {
    const ssize_t n = ::pread(fd_, out, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace pc
