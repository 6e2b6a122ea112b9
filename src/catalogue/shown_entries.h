#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vep::catalogue {

// The entries the label's survey shows, by where they are: each kept as a
// 64-bit hash of its path, 8 bytes an entry, so that a survey of a folder of
// 400,000 files costs a few megabytes to remember.
class ShownEntries {
 public:
  // directory from the root ("" in the root), names in code page 437.
  void Add(const std::string& directory, const std::string& name);
  // Whether the entry was added; Sort must have been called since.
  bool Contains(const std::string& directory, const std::string& name) const;
  // Readies the entries added for Contains.
  void Sort();

 private:
  std::vector<std::uint64_t> hashes_;
};

// "\GAMES\CHESS.EXE": where an entry is (names in code page 437).
std::string EntryKey(const std::string& directory, const std::string& name);

}  // namespace vep::catalogue
