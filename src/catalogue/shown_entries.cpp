/*
 * Add collects path hashes in any order; Sort then orders them and builds the table of bucket
 * bounds between which Contains searches.
 */
#include "catalogue/shown_entries.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace vep::catalogue {

namespace {

std::uint64_t Hash(const std::string& path) { return std::hash<std::string_view>{}(path); }

}  // namespace

std::string EntryKey(const std::string& directory, const std::string& name) {
  return directory.empty() ? "\\" + name : "\\" + directory + "\\" + name;
}

void ShownEntries::Add(const std::string& directory, const std::string& name) {
  hashes_.push_back(Hash(EntryKey(directory, name)));
}

bool ShownEntries::Contains(const std::string& directory, const std::string& name) const {
  // Until Sort has run there is no table, so nothing is found.
  if (bucket_starts_.empty()) return false;
  const std::uint64_t hash = Hash(EntryKey(directory, name));
  const std::size_t bucket = Bucket(hash);
  return std::binary_search(hashes_.begin() + bucket_starts_[bucket],
                            hashes_.begin() + bucket_starts_[bucket + 1], hash);
}

std::size_t ShownEntries::Bucket(std::uint64_t hash) const {
  // A shift by 64 is undefined, so zero bits means bucket 0. With 3 bits, a hash starting with hex
  // A (1010) goes to bucket 5 (101).
  return bits_ == 0 ? 0 : static_cast<std::size_t>(hash >> (64 - bits_));
}

void ShownEntries::Sort() {
  std::sort(hashes_.begin(), hashes_.end());
  // About one hash a bucket, at most 65,536 buckets.
  bits_ = 0;
  while (bits_ < kMostBits && (std::size_t{1} << bits_) < hashes_.size()) ++bits_;
  const std::size_t buckets = std::size_t{1} << bits_;
  bucket_starts_.assign(buckets + 1, 0);
  // Counts go one slot late so that the running sum turns them into starts: counts 2, 0, 3, 1
  // become 0, 2, 2, 5, 6.
  for (const std::uint64_t hash : hashes_) ++bucket_starts_[Bucket(hash) + 1];
  for (std::size_t b = 0; b < buckets; ++b) bucket_starts_[b + 1] += bucket_starts_[b];
}

}  // namespace vep::catalogue
