/*
 * Reduces what stat or fstat reports to a comparable stamp, with both times as one count of
 * nanoseconds: 2 s and 5 ns give 2000000005.
 */
#include "base/file_stamp.h"

#include <sys/stat.h>

namespace pc {

FileStamp FileStampOf(const struct stat& st) {
  auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  return FileStamp{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

std::optional<FileStamp> FileStampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStampOf(st);
}

std::optional<FileStamp> FileStampOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileStampOf(st);
}

}  // namespace pc
