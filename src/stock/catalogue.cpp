#include "stock/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "stock/glabels_templates.h"

namespace vep::stock {

namespace {

// A name as it is matched: in small letters, '-' and '_' as blanks, each run
// of blanks one, none at either end.
std::string Key(const std::string& name) {
  std::string key;
  bool blank = false;
  for (unsigned char c : name) {
    if (c == '-' || c == '_' || std::isspace(c)) {
      blank = !key.empty();
      continue;
    }
    if (blank) key += ' ';
    blank = false;
    key += static_cast<char>(std::tolower(c));
  }
  return key;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "US Letter" or "A4" for the usual pages, else the size.
std::string PageName(const Stock& s) {
  auto near = [](double a, double b) { return std::abs(a - b) < 1; };
  if (near(s.page_width, 612) && near(s.page_height, 792)) return "US Letter";
  if (near(s.page_width, 210 * kPointsPerMm) && near(s.page_height, 297 * kPointsPerMm)) {
    return "A4";
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.1f x %.1f mm", s.page_width / kPointsPerMm,
                s.page_height / kPointsPerMm);
  return text;
}

std::string Line(const Stock& s) {
  char text[160];
  if (!s.sheet()) {
    std::snprintf(text, sizeof text, "%-28s %s\n", s.name.c_str(), s.description.c_str());
    return text;
  }
  const Rect& r = s.labels.front();
  std::snprintf(text, sizeof text, "%-28s %-9s %zu labels of %.1f x %.1f mm  %s\n", s.name.c_str(),
                PageName(s).c_str(), s.labels.size(), r.width / kPointsPerMm,
                r.height / kPointsPerMm, s.description.c_str());
  return text;
}

}  // namespace

std::vector<Stock> AllStocks(const std::string& glabels_dir) {
  std::vector<Stock> stocks = {TractorStock()};
  std::set<std::string> names = {Key(kTractorName)};
  for (Stock& s : BuiltInStocks()) {
    names.insert(Key(s.name));
    stocks.push_back(std::move(s));
  }
  for (Stock& s : ReadGlabelsTemplates(glabels_dir)) {
    if (names.insert(Key(s.name)).second) stocks.push_back(std::move(s));
  }
  return stocks;
}

std::optional<Stock> FindStock(const std::vector<Stock>& stocks, const std::string& name) {
  const std::string key = Key(name);
  for (const Stock& s : stocks) {
    if (Key(s.name) == key) return s;
  }
  return std::nullopt;
}

std::vector<std::string> NearestNames(const std::vector<Stock>& stocks, const std::string& name,
                                      std::size_t count) {
  const std::string key = Key(name);
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const Stock& s : stocks) ranked.emplace_back(EditDistance(key, Key(s.name)), s.name);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ranked.size() && i < count; ++i) names.push_back(ranked[i].second);
  return names;
}

std::string ListStocks(const std::vector<Stock>& stocks) {
  std::string text;
  for (bool diskette : {true, false}) {
    for (const Stock& s : stocks) {
      if (s.diskette == diskette) text += Line(s);
    }
  }
  return text;
}

}  // namespace vep::stock
