#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// Which file, and in which state: a file replaced, resized or written since
// has another stamp.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file stat gave.
FileStamp FileStampOf(const struct stat& st);
// Nothing when the file cannot be looked at.
std::optional<FileStamp> FileStampOf(const std::string& path);
std::optional<FileStamp> FileStampOf(int fd);

}  // namespace pc
