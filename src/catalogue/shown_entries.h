#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vep::catalogue {

// The entries the label's survey shows, by where they are: each kept as a
// 64-bit hash of its path, 8 bytes an entry, so that a survey of a folder of
// 400,000 files costs a few megabytes to remember. The hashes are sorted, and
// where each value of their first bits begins is kept (as many bits as give
// about one hash a bucket, up to 16), so that a look-up searches a few of them
// rather than all.
class ShownEntries {
 public:
  // directory from the root ("" in the root), names in code page 437.
  void Add(const std::string& directory, const std::string& name);
  // Whether the entry was added; Sort must have been called since.
  bool Contains(const std::string& directory, const std::string& name) const;
  // Readies the entries added for Contains.
  void Sort();

 private:
  static constexpr int kMostBits = 16;
  // A hash's bucket: its first bits_ bits.
  std::size_t Bucket(std::uint64_t hash) const;

  std::vector<std::uint64_t> hashes_;
  int bits_ = 0;
  std::vector<std::uint32_t> bucket_starts_;  // each bucket's first hash, and the end
};

// "\GAMES\CHESS.EXE": where an entry is (names in code page 437).
std::string EntryKey(const std::string& directory, const std::string& name);

}  // namespace vep::catalogue
