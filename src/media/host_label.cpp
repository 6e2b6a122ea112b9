/*
 * Finds the label of a mounted file system by device number. Once the folder proves to be the root
 * of a mount, the entries of the by-label directory are tried until one leads to the block device
 * that the folder lies on. That entry's name is unescaped to UTF-8 and then packed into a stored
 * DOS label; a failed step gives no label.
 */
#include "media/host_label.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "base/cp437.h"
#include "media/short_name.h"

namespace pc {

namespace {

bool IsMountRoot(const std::string& folder) {
  struct stat self {
  }, parent{};
  if (::stat(folder.c_str(), &self) != 0 || ::stat((folder + "/..").c_str(), &parent) != 0) {
    return false;
  }
  // A mount's root lies on another device than its parent; "/" is its own parent, so there the
  // inodes are equal instead.
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodeUdevName(std::string_view name) {
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // An escape cut short or without two hex digits is copied as it stands; "A\x20B" gives "A B".
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        HexDigit(name[i + 2]) >= 0 && HexDigit(name[i + 3]) >= 0) {
      text += static_cast<char>(HexDigit(name[i + 2]) * 16 + HexDigit(name[i + 3]));
      i += 3;
    } else {
      text += name[i];
    }
  }
  return text;
}

ShortName DosLabel(std::string_view utf8) {
  ShortName label;
  label.fill(' ');
  std::size_t length = 0;
  while (!utf8.empty() && length < label.size()) {
    const auto decoded = Utf8Decode(utf8);
    // A byte that does not decode is taken alone and becomes "_", so the loop still moves forward.
    const std::size_t taken = decoded ? decoded->length : 1;
    const auto byte = decoded ? UnicodeToCp437(decoded->code) : std::nullopt;
    label[length++] = Upper(byte ? static_cast<char>(*byte) : '_');
    utf8.remove_prefix(taken);
  }
  return label;
}

std::optional<ShortName> HostVolumeLabel(const std::string& folder,
                                         const std::string& by_label_dir) {
  struct stat self {};
  if (!IsMountRoot(folder) || ::stat(folder.c_str(), &self) != 0) return std::nullopt;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(by_label_dir.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  while (const dirent* d = ::readdir(dir.get())) {
    struct stat device {};
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    // stat follows the link, so st_rdev is the device's own number, comparable with st_dev of the
    // folder.
    if (::stat((by_label_dir + "/" + name).c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
        device.st_rdev == self.st_dev) {
      return DosLabel(DecodeUdevName(name));
    }
  }
  return std::nullopt;
}

}  // namespace pc
