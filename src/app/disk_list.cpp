/*
 * Reads disk names from a stream; ReadDiskListFile opens and closes that stream around
 * ReadDiskList.
 */
#include "app/disk_list.h"

#include <cerrno>
#include <cstdlib>

#include "images/file_source.h"

namespace vep::app {

std::vector<std::string> ReadDiskList(std::FILE* list, bool null) {
  std::vector<std::string> disks;
  char* line = nullptr;
  std::size_t room = 0;
  ssize_t length = 0;
  while ((length = ::getdelim(&line, &room, null ? '\0' : '\n', list)) > 0) {
    std::string disk(line, static_cast<std::size_t>(length));
    // The last name may end without a separator, so the last character is dropped only when it is
    // one.
    if (disk.back() == (null ? '\0' : '\n')) disk.pop_back();
    if (!disk.empty()) disks.push_back(std::move(disk));
  }
  // getdelim allocates and grows this buffer, and its caller has to free it.
  std::free(line);
  return disks;
}

std::optional<std::vector<std::string>> ReadDiskListFile(const std::string& path, bool null,
                                                         std::string& error) {
  std::FILE* list = path == "-" ? stdin : std::fopen(path.c_str(), "r");
  if (list == nullptr) {
    error = pc::CannotOpen(errno);
    return std::nullopt;
  }
  std::vector<std::string> disks = ReadDiskList(list, null);
  // Asked before fclose, after which the stream may not be used.
  const bool failed = std::ferror(list) != 0;
  if (failed) error = "cannot be read";
  if (list != stdin) std::fclose(list);
  if (failed) return std::nullopt;
  return disks;
}

}  // namespace vep::app
