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
  return std::binary_search(hashes_.begin(), hashes_.end(), Hash(EntryKey(directory, name)));
}

void ShownEntries::Sort() { std::sort(hashes_.begin(), hashes_.end()); }

}  // namespace vep::catalogue
