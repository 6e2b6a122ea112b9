#pragma once

#include <string>

#include "base/open_result.h"
#include "images/image_source.h"

namespace pc {

// An image file or block device, opened read only and never written, read
// as asked: a file's small reads are read ahead by the ReadAhead stacked
// over it (read_ahead.h); a device (a real drive, where every byte read
// costs) is read as asked.
class FileSource : public ImageSource {
 public:
  static OpenResult<FileSource> Open(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override;
  // The open file, for a copy made in the kernel.
  int Descriptor() const { return fd_; }
  // Whether it is a block device rather than a file.
  bool Device() const { return !file_; }

 private:
  FileSource(int fd, std::uint64_t size, bool file) : fd_(fd), size_(size), file_(file) {}

  int fd_;
  std::uint64_t size_;
  bool file_;
};

// "cannot open: permission denied" for errno EACCES.
std::string CannotOpen(int error);

}  // namespace pc
