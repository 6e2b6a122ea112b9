/*
 * Flattens entries into byte records gathered in one string, and moves that string to an unlinked
 * temporary file when it reaches 256 KB. Reading back goes through the file first and the string
 * last, which keeps the order of adding. Encode and Decode must name the same fields in the same
 * order, since a record carries no tags. Once a write falls short, spilling ends for good and
 * later entries stay in memory.
 */
#include "catalogue/entry_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/host_file.h"

namespace vep::catalogue {

namespace {

// What is held in memory before it goes to the file, and read back at once.
constexpr std::size_t kHeldBytes = 256 << 10;

// Copies the value's bytes in the host's own order, so the records suit only the process that
// wrote them.
template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, const std::string& text) {
  Put(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

// Reads from the front of in; false when in holds too little.
template <typename T>
bool Take(std::string_view& in, T& value) {
  if (in.size() < sizeof value) return false;
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
  return true;
}

// On false, in may already have lost the length, so a caller that will try again must pass a copy,
// as Decode does.
bool TakeText(std::string_view& in, std::string& text) {
  std::uint32_t size = 0;
  if (!Take(in, size) || in.size() < size) return false;
  text.assign(in.data(), size);
  in.remove_prefix(size);
  return true;
}

void Encode(const Entry& e, std::string& out) {
  PutText(out, e.directory);
  PutText(out, e.name);
  PutText(out, e.long_name);
  PutText(out, e.crc32);
  PutText(out, e.sha1);
  Put(out, e.size);
  Put(out, e.first_cluster);
  Put(out, e.date);
  Put(out, e.time);
  Put(out, e.attributes);
  // Bit 0 is directory, bit 1 readable, bit 2 on_label: a readable directory not on the label
  // gives 1 | 2 = 3.
  Put(out, static_cast<std::uint8_t>(e.is_directory | e.readable << 1 | e.on_label << 2));
}

// The entry at the front of in, taken from it; false, in untouched, when in
// holds only part of one.
bool Decode(std::string_view& in, Entry& e) {
  // Working on a copy leaves in at the record's start whichever field fails; e may then be half
  // filled and must not be used.
  std::string_view rest = in;
  std::uint8_t flags = 0;
  if (!TakeText(rest, e.directory) || !TakeText(rest, e.name) || !TakeText(rest, e.long_name) ||
      !TakeText(rest, e.crc32) || !TakeText(rest, e.sha1) || !Take(rest, e.size) ||
      !Take(rest, e.first_cluster) || !Take(rest, e.date) || !Take(rest, e.time) ||
      !Take(rest, e.attributes) || !Take(rest, flags)) {
    return false;
  }
  e.is_directory = (flags & 1) != 0;
  e.readable = (flags & 2) != 0;
  e.on_label = (flags & 4) != 0;
  in = rest;
  return true;
}

int OpenTemporaryFile() {
  const char* dir = std::getenv("TMPDIR");
  const std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only these two errors, by which a host says it has no O_TMPFILE, lead to the named file; with
  // any other, such as a missing folder, the caller gets -1 and keeps the entries in memory.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/vep-catalogue-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

}  // namespace

EntrySpool::~EntrySpool() {
  if (fd_ >= 0) ::close(fd_);
}

void EntrySpool::Add(const Entry& entry) {
  Encode(entry, held_);
  if (held_.size() >= kHeldBytes && !memory_only_) Spill();
}

void EntrySpool::Spill() {
  if (fd_ < 0) fd_ = OpenTemporaryFile();
  // The cut may fall inside a record: the rest of it stays at the front of held_, and ForEach
  // joins the two halves again.
  const std::size_t written = fd_ >= 0 ? pc::WriteAll(fd_, held_.data(), held_.size()) : 0;
  spilled_ += written;
  held_.erase(0, written);
  memory_only_ = !held_.empty();
}

void EntrySpool::ForEach(const std::function<void(Entry&)>& take) const {
  std::string pending;
  // One Entry serves for all the calls, each decode overwriting it, so take must copy what it
  // wants to keep.
  Entry entry;
  auto take_whole = [&] {
    std::string_view in = pending;
    while (Decode(in, entry)) take(entry);
    // What is left is the start of a record cut by the block's end; the next block, or held_,
    // completes it.
    pending.erase(0, pending.size() - in.size());
  };
  std::vector<char> block(spilled_ > 0 ? kHeldBytes : 0);
  for (std::uint64_t at = 0; at < spilled_;) {
    // pread leaves the file position alone, so a later Spill still appends at the end.
    const ssize_t n = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes here means the file is shorter than what was written to it; errno says
    // nothing then, so EIO stands for it.
    if (n <= 0) {
      throw std::system_error(n < 0 ? errno : EIO, std::generic_category(),
                              "the catalogue's temporary file");
    }
    pending.append(block.data(), static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
    take_whole();
  }
  pending += held_;
  take_whole();
}

}  // namespace vep::catalogue
