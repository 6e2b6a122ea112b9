#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stock/stock.h"

namespace vep::stock {

// Where Debian's glabels-data keeps the label template database.
inline constexpr const char* kGlabelsTemplateDir = "/usr/share/libglabels-3.0/templates";

// A template left out for a field that is missing or no length.
struct SkippedTemplate {
  std::string name;  // "Zweckform 3490"
  std::string file;
  std::string why;  // "a Layout's x0=\"\" is no length"
};

// What template files hold: every rectangular template, named "BRAND PART" as
// gLabels names it, and those left out; templates of other shapes, and files
// that cannot be read or parsed, are left out without a word.
struct Templates {
  std::vector<Stock> stocks;
  std::vector<SkippedTemplate> skipped;
};

// The template files (*-templates.xml, *.template) of the folders in turn, as
// gLabels reads them, a name read before kept; paper sizes from paper_dir's
// paper-sizes.xml. A folder that does not exist adds nothing.
Templates ReadTemplates(const std::vector<std::string>& dirs, const std::string& paper_dir);
// The templates of one file.
Templates ReadTemplateFile(const std::string& file, const std::string& paper_dir);
// The stocks of one folder's template files, its own paper sizes.
std::vector<Stock> ReadGlabelsTemplates(const std::string& dir);

// Where a user keeps templates of their own: $XDG_CONFIG_HOME (else
// ~/.config)/libglabels/templates, and ~/.glabels.
std::vector<std::string> UserTemplateDirs();

// A gLabels length ("2.75in", "70mm", "12pt", "1.5cm", "3pc"; a bare number is
// points) in points; nothing when it is none.
std::optional<double> ParseLength(std::string_view text);

}  // namespace vep::stock
