#include "media/short_alias.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "media/short_name.h"

namespace pc {

namespace {

bool ShortNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool ValidPart(std::string_view part, std::size_t max) {
  if (part.empty() || part.size() > max) return false;
  return std::all_of(part.begin(), part.end(), [](char c) { return ShortNameChar(Upper(c)); });
}

// Upper case, without blanks and leading dots, every character that a short
// name cannot hold (a whole UTF-8 sequence counting as one) as "_".
std::string AliasText(std::string_view host_name) {
  std::string text;
  for (std::size_t i = 0; i < host_name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(host_name[i]);
    if (byte >= 0x80) {
      while (i + 1 < host_name.size() &&
             (static_cast<unsigned char>(host_name[i + 1]) & 0xC0) == 0x80) {
        ++i;
      }
      text += '_';
    } else if (host_name[i] == ' ' || (host_name[i] == '.' && text.empty())) {
      continue;
    } else {
      const char c = Upper(host_name[i]);
      text += (c == '.' || ShortNameChar(c)) ? c : '_';
    }
  }
  return text;
}

struct AliasParts {
  std::string base;  // at most 6 characters
  std::string ext;   // at most 3
};

AliasParts SplitAlias(std::string_view host_name) {
  std::string text = AliasText(host_name);
  AliasParts parts;
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos) {
    parts.ext = text.substr(dot + 1, 3);
    text.erase(dot);
  }
  std::erase(text, '.');
  parts.base = text.empty() ? "_" : text.substr(0, 6);
  return parts;
}

ShortName Pack(std::string_view base, std::string_view ext) {
  ShortName name;
  name.fill(' ');
  std::copy(base.begin(), base.end(), name.begin());
  std::copy(ext.begin(), ext.end(), name.begin() + 8);
  return name;
}

}  // namespace

std::optional<ShortName> ValidShortName(std::string_view host_name) {
  const std::size_t dot = host_name.find('.');
  const std::string_view base = host_name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : host_name.substr(dot + 1);
  if (!ValidPart(base, 8)) return std::nullopt;
  if (dot != std::string_view::npos && !ValidPart(ext, 3)) return std::nullopt;
  std::string upper_base(base), upper_ext(ext);
  std::transform(upper_base.begin(), upper_base.end(), upper_base.begin(), Upper);
  std::transform(upper_ext.begin(), upper_ext.end(), upper_ext.begin(), Upper);
  return Pack(upper_base, upper_ext);
}

std::vector<ShortName> MakeShortNames(const HostNames& host_names) {
  const ShortName none{};  // no short name starts with NUL
  std::vector<ShortName> names(host_names.size(), none);
  std::vector<std::uint32_t> valid;  // the entries with valid names, sorted by name
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    if (const auto name = ValidShortName(host_names[i])) {
      names[i] = *name;
      valid.push_back(static_cast<std::uint32_t>(i));
    }
  }
  auto by_name = [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; };
  std::stable_sort(valid.begin(), valid.end(), by_name);
  // The first host name of each valid short name keeps it; the later ones
  // need aliases, kept apart so that the sorted names stay as they are.
  std::vector<bool> needs_alias(host_names.size(), false);
  for (std::size_t i = 0; i < host_names.size(); ++i) needs_alias[i] = names[i] == none;
  for (std::size_t k = 1; k < valid.size(); ++k) {
    if (names[valid[k]] == names[valid[k - 1]]) needs_alias[valid[k]] = true;
  }
  std::set<ShortName> aliases;
  auto taken = [&](const ShortName& name) {
    const auto found =
        std::lower_bound(valid.begin(), valid.end(), name,
                         [&](std::uint32_t a, const ShortName& b) { return names[a] < b; });
    return (found != valid.end() && names[*found] == name) || aliases.count(name) > 0;
  };
  // The next number to try for each base and extension, so a directory of
  // many similar names stays linear.
  std::map<std::pair<std::string, std::string>, int> next_number;
  std::vector<std::pair<std::size_t, ShortName>> given;
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    if (!needs_alias[i]) continue;
    const AliasParts parts = SplitAlias(host_names[i]);
    int& n = next_number.try_emplace({parts.base, parts.ext}, 1).first->second;
    for (;; ++n) {
      std::string tail(1, '~');
      tail += std::to_string(n);
      const ShortName alias = Pack(parts.base.substr(0, 8 - tail.size()) + tail, parts.ext);
      if (!taken(alias)) {
        aliases.insert(alias);
        given.emplace_back(i, alias);
        break;
      }
    }
  }
  for (const auto& [i, alias] : given) names[i] = alias;
  return names;
}

}  // namespace pc
