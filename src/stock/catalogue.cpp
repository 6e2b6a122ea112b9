/*
 * Merges the label stocks of several sources into one list and serves lookups on it: by exact
 * name, by nearest name, by a word, and as a printed listing. Merging, lookup and ranking compare
 * names through one normal form, Key, so spellings that merge as one also find each other. The
 * first source to bring a name keeps it, which makes the order of the merge the order of
 * precedence.
 */
#include "stock/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include "stock/glabels_templates.h"

namespace vep::stock {

namespace {

// Millimetres to a tenth, without a ".0": "69.8", "70".
std::string Millimetres(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", points / kPointsPerMm);
  std::string mm = text;
  if (mm.ends_with(".0")) mm.resize(mm.size() - 2);
  return mm;
}

// "69.8x69.8mm"
std::string Size(double width, double height) {
  return Millimetres(width) + "x" + Millimetres(height) + "mm";
}

// A name as it is matched: in small letters, '-' and '_' as blanks, each run
// of blanks one, none at either end.
std::string Key(const std::string& name) {
  std::string key;
  bool blank = false;
  for (unsigned char c : name) {
    if (c == '-' || c == '_' || std::isspace(c)) {
      // A separator is only noted here and written before the next letter, so a run gives one
      // blank and the ends give none: "-Avery__5160 " becomes "avery 5160".
      blank = !key.empty();
      continue;
    }
    if (blank) key += ' ';
    blank = false;
    key += static_cast<char>(std::tolower(c));
  }
  return key;
}

// The Levenshtein distance, kept in a single row: before pass i, row[j] is the distance from the
// first i - 1 characters of a to the first j of b. Two swapped digits cost 2, as in "5160" against
// "5610".
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, since the next column needs it as its diagonal, the base
      // of a match or a substitution.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "US Letter" or "A4" for the usual pages, else the size.
std::string PageName(const Stock& s) {
  // Within a point, as converted sizes seldom come out equal: A4 is about 595.28 by 841.89 points.
  auto near = [](double a, double b) { return std::abs(a - b) < 1; };
  if (near(s.page_width, 612) && near(s.page_height, 792)) return "US Letter";
  if (near(s.page_width, 210 * kPointsPerMm) && near(s.page_height, 297 * kPointsPerMm)) {
    return "A4";
  }
  return Size(s.page_width, s.page_height);
}

// The columns of the list: name, page, labels, description.
constexpr std::size_t kNameColumns = 22;
constexpr std::size_t kPageColumns = 13;
constexpr std::size_t kLabelsColumns = 21;
// The three padded columns take 23 + 14 + 22 = 59 cells, which leaves 21 for the description.
constexpr std::size_t kListWidth = 80;

// A text longer than its column is kept whole; the blank added after it still parts it from the
// next.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + ' ';
}

// The text after `lead`, broken between words into lines that end by the
// list's width, each after one more `lead`-wide indent.
std::string Wrapped(const std::string& lead, const std::string& text) {
  // At least 10 columns, since with a lead beyond 80 the unsigned subtraction would wrap round to
  // a huge room.
  const std::size_t room = lead.size() < kListWidth - 10 ? kListWidth - lead.size() : 10;
  std::string out = lead;
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // A word longer than the room goes out whole on a line of its own: with used at 0 no break
    // comes before it.
    if (used > 0 && used + 1 + word.size() > room) {
      out += "\n" + std::string(lead.size(), ' ');
      used = 0;
    }
    if (used > 0) out += ' ', ++used;
    out += word;
    used += word.size();
    at = end + 1;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

// The size shown is that of the first label, so a sheet must have at least one; ReadLayouts gives
// a reason to skip a template without labels.
std::string Line(const Stock& s) {
  if (!s.sheet()) return Wrapped(Padded(s.name, kNameColumns), s.description);
  const Rect& r = s.labels.front();
  const std::size_t count = s.labels.size();
  std::string labels =
      std::to_string(count) + (count == 1 ? " label  " : " labels ") + Size(r.width, r.height);
  if (count < 10) labels.insert(0, " ");  // the counts aligned on their units
  return Wrapped(Padded(s.name, kNameColumns) + Padded(PageName(s), kPageColumns) +
                     Padded(labels, kLabelsColumns),
                 s.description);
}

// Names in letter order, any case, the numbers in them as numbers: Avery 5160
// before Avery 10000 before Avery L7160.
bool NameBefore(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (std::isdigit(ca) && std::isdigit(cb)) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string_view da(a.data() + i, ei - i), db(b.data() + j, ej - j);
      while (da.size() > 1 && da.front() == '0') da.remove_prefix(1);
      while (db.size() > 1 && db.front() == '0') db.remove_prefix(1);
      // With leading zeros gone, the longer run of digits is the larger number, so nothing is
      // converted and no length of digits can overflow.
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      i = ei, j = ej;
      continue;
    }
    const int la = std::tolower(ca), lb = std::tolower(cb);
    if (la != lb) return la < lb;
    ++i, ++j;
  }
  // At least one name is used up here. The one with less left goes first, and equal names give
  // false, as std::stable_sort requires.
  return a.size() - i < b.size() - j;
}

// An empty word is found in every text but an empty one.
bool Holds(const std::string& text, const std::string& word) {
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  };
  return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

}  // namespace

Templates AllStocks(const std::string& glabels_dir, const std::vector<std::string>& user_dirs) {
  Templates all;
  all.stocks = {TractorStock()};
  // The tractor-feed name is taken from the start, so no template can replace that stock.
  std::set<std::string> names = {Key(kTractorName)};
  auto add = [&](std::vector<Stock> stocks) {
    for (Stock& s : stocks) {
      if (names.insert(Key(s.name)).second) all.stocks.push_back(std::move(s));
    }
  };
  // The users' templates are measured with the paper sizes of glabels_dir too.
  Templates users = ReadTemplates(user_dirs, glabels_dir);
  add(std::move(users.stocks));
  add(BuiltInStocks());
  Templates database = ReadTemplates({glabels_dir}, glabels_dir);
  add(std::move(database.stocks));
  all.skipped = std::move(users.skipped);
  // A skipped template has claimed no name, so a later source may have supplied a stock of the
  // same name.
  all.skipped.insert(all.skipped.end(), database.skipped.begin(), database.skipped.end());
  return all;
}

std::vector<Stock> AllStocks(const std::string& glabels_dir) {
  return AllStocks(glabels_dir, {}).stocks;
}

bool SameName(const std::string& a, const std::string& b) { return Key(a) == Key(b); }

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
  // Stable, so names at equal distance keep the order of the list.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ranked.size() && i < count; ++i) names.push_back(ranked[i].second);
  return names;
}

std::string ListStocks(const std::vector<Stock>& stocks) {
  std::vector<const Stock*> order;
  for (const Stock& s : stocks) order.push_back(&s);
  // The tractor-feed stock, then diskette labels, then the rest, each by name.
  auto rank = [](const Stock* s) { return s->sheet() ? s->diskette ? 1 : 2 : 0; };
  std::stable_sort(order.begin(), order.end(), [&](const Stock* a, const Stock* b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return NameBefore(a->name, b->name);
  });
  std::string text;
  for (const Stock* s : order) text += Line(*s);
  return text;
}

std::vector<Stock> StocksHolding(const std::vector<Stock>& stocks, const std::string& word) {
  std::vector<Stock> holding;
  for (const Stock& s : stocks) {
    if (Holds(s.name, word) || Holds(s.description, word)) holding.push_back(s);
  }
  return holding;
}

}  // namespace vep::stock
