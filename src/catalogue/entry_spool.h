#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/entry.h"

namespace vep::catalogue {

// A disk's entries kept in the order they came, to be gone through once its
// record is known: in memory while they are few, past that in an unlinked
// temporary file (in $TMPDIR, else /tmp), so that a disk of any size is
// walked once and costs a bounded amount of memory. Where no temporary file
// can be written, the entries stay in memory: none is lost.
class EntrySpool {
 public:
  EntrySpool() = default;
  ~EntrySpool();
  EntrySpool(const EntrySpool&) = delete;
  EntrySpool& operator=(const EntrySpool&) = delete;

  void Add(const Entry& entry);
  // Calls take with each entry added, in order; throws std::system_error when
  // the temporary file cannot be read back.
  void ForEach(const std::function<void(Entry&)>& take) const;

 private:
  // Moves what is held in memory to the temporary file, as far as it goes.
  void Spill();

  std::string held_;  // the records not in the file, after those that are
  int fd_ = -1;
  std::uint64_t spilled_ = 0;  // bytes of records in the file
  bool memory_only_ = false;   // the file could not be made or written
};

}  // namespace vep::catalogue
