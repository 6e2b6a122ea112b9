#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/volume.h"

namespace pc {

// The stored form of a host name that is already a valid 8.3 name, ignoring
// case; nothing otherwise.
std::optional<ShortName> ValidShortName(std::string_view host_name);

// The host names of one directory packed in one text, so that a directory of
// many entries stays small.
class HostNames {
 public:
  void Add(std::string_view name) {
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    text_.append(name).push_back('\0');
  }
  std::size_t size() const { return starts_.size(); }
  std::string_view operator[](std::size_t i) const { return text_.data() + starts_[i]; }

 private:
  std::string text_;  // each name followed by NUL
  std::vector<std::uint32_t> starts_;
};

// The short names of one directory's host names, in the same order, unique
// in the directory: valid 8.3 names upper-cased, the rest given "~N" aliases
// the way Windows makes them ("Long File Name.txt" -> LONGFI~1.TXT).
std::vector<ShortName> MakeShortNames(const HostNames& host_names);

}  // namespace pc
