#include "preview/pdf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/host_file.h"
#include "base/quote.h"
#include "preview/preview_error.h"

namespace vep::preview {

namespace {

// What is at path that no PDF may replace, or empty.
std::string WhatStandsThere(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? "" : std::strerror(errno);
  }
  if (S_ISLNK(info.st_mode)) return "it would replace a symbolic link";
  if (S_ISDIR(info.st_mode)) return "it is a directory";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it would replace a device";
  if (S_ISFIFO(info.st_mode)) return "it would replace a FIFO";
  if (!S_ISREG(info.st_mode)) return "it would replace something that is not a regular file";
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return "it would replace a file you may not write";
  }
  return "";
}

// Why the new file and its renaming cannot be made beside path, or empty.
std::string WhyNoFileBeside(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return "there is no directory " + pc::QuoteName(folder);
  }
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "you may not write in the directory " + pc::QuoteName(folder);
  }
  return "";
}

// A new file beside path, never one that is there already: path.part, or
// path.part-N where that is taken.
int CreateBeside(const std::string& path, std::string& name) {
  for (int n = 0; n < 100; ++n) {
    name = path + ".part" + (n == 0 ? "" : "-" + std::to_string(n));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

class File : public PdfOutput {
 public:
  explicit File(std::string path) : path_(std::move(path)) {}

  void Deliver(const std::string& pdf) override {
    // The name may have become something else since the last PDF.
    if (std::string problem = PdfTargetProblem(path_); !problem.empty()) {
      throw PreviewError(problem);
    }
    std::string temporary;
    const int fd = CreateBeside(path_, temporary);
    if (fd < 0) throw PreviewError(pc::QuoteName(path_) + ": " + std::strerror(errno));
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0) {
      // Run by root, a user's file stays the user's; a user cannot give a file away.
      const int given = ::fchown(fd, old.st_uid, old.st_gid);
      static_cast<void>(given);
      ::fchmod(fd, old.st_mode & 0777);
    }
    // On the disk before the rename, so that a crash leaves the old file or the whole new one.
    const bool written = pc::WriteAll(fd, pdf.data(), pdf.size()) == pdf.size() && ::fsync(fd) == 0;
    const int write_error = written ? 0 : errno;
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
      const std::string reason = std::strerror(write_error != 0 ? write_error : errno);
      ::unlink(temporary.c_str());
      throw PreviewError(pc::QuoteName(path_) + ": " + reason);
    }
  }
  std::string Name() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::string PdfTargetProblem(const std::string& path) {
  std::string why = WhatStandsThere(path);
  if (why.empty()) why = WhyNoFileBeside(path);
  return why.empty() ? "" : "the PDF " + pc::QuoteName(path) + " cannot be made: " + why;
}

std::unique_ptr<PdfOutput> PdfFile(std::string path) {
  return std::make_unique<File>(std::move(path));
}

}  // namespace vep::preview
