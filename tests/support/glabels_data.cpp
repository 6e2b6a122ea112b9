/*
 * Joins the text of a directory's template files and searches it for each brand and part, which
 * must stand side by side in that order.
 */
#include "support/glabels_data.h"

#include <filesystem>

#include "support/temp_dir.h"

namespace vep::test {

std::string MissingTemplates(const std::string& dir, const std::vector<std::string>& names) {
  std::string files;
  // A directory that cannot be opened yields no entries, so each name is reported missing.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().filename().string().ends_with("-templates.xml")) {
      files += FileBytes(entry.path().string());
    }
  }
  std::string missing;
  for (const std::string& name : names) {
    // Only the first blank splits, so "ACME 12 A" has part "12 A".
    const std::size_t space = name.find(' ');
    const std::string tag =
        "brand=\"" + name.substr(0, space) + "\" part=\"" + name.substr(space + 1) + "\"";
    if (files.find(tag) == std::string::npos) missing += (missing.empty() ? "" : ", ") + name;
  }
  return missing.empty() ? "" : "no gLabels template " + missing + " in " + dir;
}

}  // namespace vep::test
