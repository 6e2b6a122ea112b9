#include "app/disk_messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/open_volume.h"

namespace vep::app {

namespace {

std::string CannotOpen(int error) {
  std::string why = std::strerror(error);
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return "cannot open: " + why;
}

// Why a folder or file cannot even be opened; empty when it can.
std::string OpenProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return CannotOpen(errno);
  if (S_ISDIR(st.st_mode)) return ::access(path.c_str(), R_OK | X_OK) == 0 ? "" : CannotOpen(errno);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CannotOpen(errno);
  ::close(fd);
  return "";
}

}  // namespace

std::string DiskName(const std::string& path) { return path; }

std::string WhyUnreadable(const std::string& path) {
  if (std::string why = OpenProblem(path); !why.empty()) return why;
  return pc::OpenVolume(path) ? "" : "not a FAT diskette";
}

}  // namespace vep::app
