#include "app/writable_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/error_text.h"
#include "base/quote.h"

namespace vep::app {

std::string UnwritableFile(const std::string& what, const std::string& path) {
  const std::string named = what + " " + pc::QuoteName(path);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return named + " is a directory";
    if (::access(path.c_str(), W_OK) != 0) {
      return named + " cannot be written: " + pc::ErrorText(errno);
    }
    return "";
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
    return named + " cannot be made: there is no directory " + pc::QuoteName(parent.string());
  }
  if (::access(parent.empty() ? "." : parent.c_str(), W_OK | X_OK) != 0) {
    return named + " cannot be made: " + pc::ErrorText(errno);
  }
  return "";
}

}  // namespace vep::app
