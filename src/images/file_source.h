#pragma once

#include <string>
#include <vector>

#include "images/image_source.h"
#include "base/open_result.h"

namespace pc {

// An image file or block device, opened read only and never written. Small
// reads from a file are served from a window read ahead of them. The window
// grows while the reads run on past its end, as the directories of a tree
// made in one go follow one another on the image (a survey then makes one
// system call for many directories), and falls back to a few sectors when a
// read lands elsewhere, so scattered directories are not paid for with bytes
// copied and never used. A device (a real drive, where every byte read costs)
// is read as asked. One volume, one thread reads it.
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

 private:
  FileSource(int fd, std::uint64_t size, bool file) : fd_(fd), size_(size), file_(file) {}
  bool ReadThrough(std::uint64_t offset, void* buffer, std::size_t bytes) const;

  // The window's size for the read at offset.
  std::size_t WindowFor(std::uint64_t offset) const;

  static constexpr std::size_t kFirstWindow = 4 * 1024;
  static constexpr std::size_t kLargestWindow = 64 * 1024;
  // A larger read is read as asked.
  static constexpr std::size_t kLargestWindowed = 8 * 1024;

  int fd_;
  std::uint64_t size_;
  bool file_;
  mutable std::vector<std::uint8_t> window_;  // the image's bytes from window_at_
  mutable std::uint64_t window_at_ = 0;
};

// "cannot open: permission denied" for errno EACCES.
std::string CannotOpen(int error);

}  // namespace pc
