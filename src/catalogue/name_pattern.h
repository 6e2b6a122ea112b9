#pragma once

#include <string>

namespace vep::catalogue {

// What --find looks for: DOS wildcards ("*.TXT", "REPORT?.DOC"), or a plain
// word found anywhere in a name; letters in either case.
class NamePattern {
 public:
  explicit NamePattern(std::string pattern);
  // Whether a short name ("README.TXT") or a long name (UTF-8, may be
  // empty) matches.
  bool Matches(const std::string& short_name, const std::string& long_name) const;

 private:
  std::string pattern_;
  std::string folded_;  // the pattern in lower case, for a plain word
  bool wildcards_ = false;
};

}  // namespace vep::catalogue
