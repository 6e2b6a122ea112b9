#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stock/stock.h"

namespace vep::stock {

// Where Debian's glabels-data keeps the label template database.
inline constexpr const char* kGlabelsTemplateDir = "/usr/share/libglabels-3.0/templates";

// Every rectangular template of the database in dir, named "BRAND PART" as
// gLabels names it; templates of other shapes, and files that cannot be read
// or parsed, are left out. Nothing when dir does not exist.
std::vector<Stock> ReadGlabelsTemplates(const std::string& dir);

// A gLabels length ("2.75in", "70mm", "12pt", "1.5cm", "3pc"; a bare number is
// points) in points; nothing when it is none.
std::optional<double> ParseLength(std::string_view text);

}  // namespace vep::stock
