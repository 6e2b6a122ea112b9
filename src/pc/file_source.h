#pragma once

#include <string>

#include "pc/image_source.h"
#include "pc/open_result.h"

namespace pc {

// An image file or block device, opened read only and never written.
class FileSource : public ImageSource {
 public:
  static OpenResult<FileSource> Open(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const override;

 private:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

  int fd_;
  std::uint64_t size_;
};

// "cannot open: permission denied" for errno EACCES.
std::string CannotOpen(int error);

}  // namespace pc
