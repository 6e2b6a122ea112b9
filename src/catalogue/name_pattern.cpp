/*
 * Tests a file's names against what the user typed: without wildcards as a piece of either name,
 * with them as a DOS pattern on the short name or a shell pattern on the long one.
 */
#include "catalogue/name_pattern.h"

#include <fnmatch.h>

#include <algorithm>

#include "media/short_name.h"

namespace vep::catalogue {

namespace {

// Folds ASCII letters only; bytes from 0x80 up pass unchanged.
std::string Folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return text;
}

// As DIR matches a short name: "*.*" every name, "*" those without extension.
bool DosMatches(const std::string& pattern, const std::string& name) {
  const auto wanted = pc::ToShortName(pattern);
  const auto stored = pc::ToShortName(name);
  return wanted && stored && pc::NameMatches(*wanted, *stored);
}

}  // namespace

NamePattern::NamePattern(std::string pattern)
    : pattern_(std::move(pattern)),
      folded_(Folded(pattern_)),
      wildcards_(pattern_.find_first_of("*?") != std::string::npos) {}

bool NamePattern::Matches(const std::string& short_name, const std::string& long_name) const {
  if (!wildcards_) {
    return Folded(short_name).find(folded_) != std::string::npos ||
           Folded(long_name).find(folded_) != std::string::npos;
  }
  if (DosMatches(pattern_, short_name)) return true;
  // Without the test for empty, "*" would match the missing long name of README.TXT, which
  // DosMatches has just refused for its extension. FNM_NOESCAPE makes a backslash an ordinary
  // character.
  return !long_name.empty() &&
         ::fnmatch(pattern_.c_str(), long_name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

}  // namespace vep::catalogue
