/*
 * Numbers and writes PNG files in one folder without replacing those already there. The
 * constructor makes the folder if need be and reads it once, leaving next_ one past the highest
 * number found. Add encodes a picture when it is given one, then takes numbers from next_ until a
 * file can be newly created.
 */
#include "preview/label_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/host_file.h"
#include "base/quote.h"
#include "preview/png_writer.h"
#include "preview/preview_error.h"

namespace fs = std::filesystem;

namespace vep::preview {

namespace {

// The number of a file named label-N.png; 0 for any other name.
long LabelNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "label-";
  constexpr std::string_view kSuffix = ".png";
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return 0;
  }
  std::string_view digits =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  long number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // At most nine digits keep the number, and the 1 added to it, within a 32-bit long.
  // label-12x.png is refused because parsing stops before the x.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() > 9) return 0;
  return number;
}

std::string LabelPath(const std::string& dir, long number) {
  char name[32];
  std::snprintf(name, sizeof name, "label-%03ld.png", number);
  return (fs::path(dir) / name).string();
}

}  // namespace

LabelFolder::LabelFolder(std::string dir) : dir_(std::move(dir)) {
  std::error_code error;
  if (!fs::is_directory(dir_, error) && !fs::create_directory(dir_, error)) {
    throw PreviewError(pc::QuoteName(dir_) + ": cannot make the folder: " + error.message());
  }
  fs::directory_iterator it(dir_, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    // The highest number counts, not the first gap: label-002.png and label-007.png make the next
    // one 8.
    next_ = std::max(next_, LabelNumber(it->path().filename().string()) + 1);
  }
  if (error) throw PreviewError(pc::QuoteName(dir_) + ": " + error.message());
}

std::string LabelFolder::Add(const Image& image, int dpi) { return Add(EncodePng(image, dpi)); }

std::string LabelFolder::Add(const std::vector<std::uint8_t>& png) {
  for (;;) {
    std::string path = LabelPath(dir_, next_++);
    // O_EXCL makes open fail with EEXIST instead of opening a file that is already there.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;  // made since the folder was read
    if (fd < 0) throw PreviewError(pc::QuoteName(path) + ": " + std::strerror(errno));
    if (pc::WriteAll(fd, png.data(), png.size()) != png.size()) {
      // Copied first, since close and unlink may change errno.
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(path.c_str());
      throw PreviewError(pc::QuoteName(path) + ": " + reason);
    }
    // A write error may surface only at close, so the file counts as written only after this.
    if (::close(fd) != 0) {
      const std::string reason = std::strerror(errno);
      ::unlink(path.c_str());
      throw PreviewError(pc::QuoteName(path) + ": " + reason);
    }
    return path;
  }
}

}  // namespace vep::preview
