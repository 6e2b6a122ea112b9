/*
 * Turns the text of the stock and layout options into a Stock, a Fit and lengths in points, and
 * words the messages the user sees. The Take functions share one contract: an empty string means
 * success, and the output argument is written only then, so a refused value leaves the earlier
 * setting in place. A stock comes either from a template file named on the command line or from
 * the catalogue, and both paths explain a template that was left out instead of calling it
 * unknown. CheckFirst needs the stock and the first label both settled, and SheetLeft needs the
 * slot where printing ended.
 */
#include "stock/sheet_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "stock/catalogue.h"
#include "stock/glabels_templates.h"

namespace vep::stock {

namespace {

// Applies to both directions, so an offset lies between -144 and 144 points.
constexpr double kMaxOffset = 2 * kPointsPerInch;
constexpr double kMaxMargin = kPointsPerInch;

// A length as a user writes it, in points: a number and mm, in or pt, or a
// bare 0; nothing when it is none or longer than `most` either way.
std::optional<double> UserLength(const std::string& text, double most) {
  // ParseLength reads a bare number as points, so the suffix is tested first to make the unit
  // compulsory: "5" is refused, "0" passes as zero, and "1cm" is refused although ParseLength
  // knows it.
  std::optional<double> points;
  if (text.ends_with("mm") || text.ends_with("in") || text.ends_with("pt")) {
    points = ParseLength(text);
  } else if (std::optional<double> number = ParseLength(text); number && *number == 0) {
    points = 0.0;
  }
  // The finite test is needed beside the limit, since a NaN compares false with everything and
  // would slip past it.
  if (!points || !std::isfinite(*points) || std::abs(*points) > most) return std::nullopt;
  return points;
}

// A template file named, and the template in it: FILE.xml, FILE.template,
// or either with #BRAND PART.
struct TemplateName {
  std::string file;
  std::string name;  // empty: its first template
};

bool IsTemplateFile(const std::string& path) {
  return path.ends_with(".xml") || path.ends_with(".template");
}

std::optional<TemplateName> InTemplateFile(const std::string& value) {
  // The whole value is tried before it is split, so a file such as "my#labels.xml" can be named as
  // it is.
  if (IsTemplateFile(value)) return TemplateName{value, ""};
  // The last # divides, which lets the path hold one too: "a#b.xml#Avery 5196" gives the file
  // "a#b.xml". A value whose part before the last # is no template file is left to be looked up as
  // a stock name.
  const std::size_t hash = value.rfind('#');
  if (hash != std::string::npos && IsTemplateFile(value.substr(0, hash))) {
    return TemplateName{value.substr(0, hash), value.substr(hash + 1)};
  }
  return std::nullopt;
}

std::string Unusable(const SkippedTemplate& skipped, QuoteWord quote) {
  return "the template " + quote(skipped.name) + " of " + quote(skipped.file) +
         " cannot be used: " + skipped.why;
}

std::string TakeFromFile(const TemplateName& asked, Stock& stock, QuoteWord quote) {
  std::error_code error;
  // With the error code given, a path that cannot be examined gives the message below instead of
  // an exception.
  if (!std::filesystem::is_regular_file(asked.file, error)) {
    return "the template file " + quote(asked.file) + " does not exist";
  }
  const Templates found = ReadTemplateFile(asked.file, kGlabelsTemplateDir);
  // Usable templates are searched before skipped ones. When no name was asked for, a file whose
  // first template was left out still yields its first usable one, and the reason for a skipped
  // template is told only if nothing usable matches.
  for (const Stock& s : found.stocks) {
    if (asked.name.empty() || SameName(s.name, asked.name)) {
      stock = s;
      return "";
    }
  }
  for (const SkippedTemplate& skipped : found.skipped) {
    if (asked.name.empty() || SameName(skipped.name, asked.name)) return Unusable(skipped, quote);
  }
  if (asked.name.empty()) return quote(asked.file) + " holds no rectangular gLabels template";
  return quote(asked.file) + " holds no rectangular template named " + quote(asked.name);
}

}  // namespace

std::optional<std::string> ListWord(const std::string& value) {
  const std::string_view list = "list";
  // The length is checked first because std::equal reads four characters of value. Only the
  // keyword ignores case, and the word keeps its own: "LIST=Avery" gives "Avery", while "listing"
  // is no request for the list.
  const bool named = value.size() >= list.size() &&
                     std::equal(list.begin(), list.end(), value.begin(), [](char a, char b) {
                       return a == std::tolower(static_cast<unsigned char>(b));
                     });
  if (!named) return std::nullopt;
  if (value.size() == list.size()) return "";
  if (value[list.size()] != '=') return std::nullopt;
  return value.substr(list.size() + 1);
}

std::string TakeStock(const std::string& name, Stock& stock, QuoteWord quote) {
  if (std::optional<TemplateName> in_file = InTemplateFile(name)) {
    return TakeFromFile(*in_file, stock, quote);
  }
  const Templates all = AllStocks(kGlabelsTemplateDir, UserTemplateDirs());
  if (std::optional<Stock> found = FindStock(all.stocks, name)) {
    stock = *found;
    return "";
  }
  // Looked at before the nearest names are offered, so a user who spelled a template's name
  // correctly learns why it is missing.
  for (const SkippedTemplate& skipped : all.skipped) {
    if (SameName(skipped.name, name)) return Unusable(skipped, quote);
  }
  std::string message = "no stock is named " + quote(name) + "; the nearest are";
  const std::vector<std::string> near = NearestNames(all.stocks, name, 5);
  for (std::size_t i = 0; i < near.size(); ++i) message += (i == 0 ? " " : ", ") + near[i];
  return message + " (--stock=list shows them all)";
}

std::string TakeFit(const std::string& value, std::optional<Fit>& fit, QuoteWord quote) {
  if (value == "shrink") {
    fit = Fit::kShrink;
  } else if (value == "grow") {
    fit = Fit::kGrow;
  } else if (value == "each") {
    fit = Fit::kEach;
  } else if (value == "none") {
    fit = Fit::kNone;
  } else {
    return "--fit takes shrink, grow, each or none, not " + quote(value);
  }
  return "";
}

std::string TakeFirst(const std::string& value, int& first, QuoteWord quote) {
  int number = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars stops at the first character that is no digit, so the end must be compared to
  // refuse "3x". The stock is not known here, so the upper bound is only a general one and
  // CheckFirst applies the sheet's own.
  if (ec != std::errc() || end != value.data() + value.size() || number < 1 || number > 1000) {
    return "--first takes the number of a label on the sheet, not " + quote(value);
  }
  first = number;
  return "";
}

std::string CheckFirst(const Stock& stock, int first) {
  const int per_sheet = static_cast<int>(stock.labels.size());
  // Label 1 is accepted for every stock, including the tractor-feed one, whose label count is 0.
  if (first == 1 || (stock.sheet() && first <= per_sheet)) return "";
  if (!stock.sheet()) return "--first goes only with a sheet stock (--stock=NAME)";
  return "--first=" + std::to_string(first) + ": a sheet of " + stock.name + " holds " +
         std::to_string(per_sheet) + " labels";
}

std::string TakeOffset(const std::string& value, Placement& placement, QuoteWord quote) {
  // The first comma divides, so a decimal comma is refused: "1,5mm,2mm" gives X as "1", which has
  // no unit.
  const std::size_t comma = value.find(',');
  std::optional<double> x, y;
  if (comma != std::string::npos) {
    x = UserLength(value.substr(0, comma), kMaxOffset);
    y = UserLength(value.substr(comma + 1), kMaxOffset);
  }
  if (!x || !y) {
    return "--offset takes X,Y in mm, in or pt, each at most 2 in., as in 1.5mm,-0.5mm; not " +
           quote(value);
  }
  placement.offset_x = *x;
  placement.offset_y = *y;
  return "";
}

std::string TakeMargin(const std::string& value, std::optional<double>& margin, QuoteWord quote) {
  std::optional<double> length = UserLength(value, kMaxMargin);
  // UserLength limits the size either way but lets negative lengths through, which offsets need
  // and a margin must not have.
  if (!length || *length < 0) {
    return "--margin takes a length from 0 to 1 in., in mm, in or pt, as in 2mm; not " +
           quote(value);
  }
  margin = *length;
  return "";
}

std::string SheetLeft(const Stock& stock, int end_slot) {
  const int per_sheet = static_cast<int>(stock.labels.size());
  // The zero test also guards the remainder from a division by zero on tractor-feed stock. A slot
  // at an exact multiple means the last sheet is full.
  if (per_sheet == 0 || end_slot <= 0 || end_slot % per_sheet == 0) return "";
  // With 9 labels a sheet and end_slot 13, 4 are used on the second sheet, 5 are left, and the
  // next run starts at label 5.
  const int used = end_slot % per_sheet;
  const int left = per_sheet - used;
  return stock.name + ": " + std::to_string(left) + (left == 1 ? " label" : " labels") +
         " of this sheet left; --first=" + std::to_string(used + 1) +
         (left == 1 ? " uses it" : " uses them");
}

StockList ListOfStocks(const std::string& word, QuoteWord quote) {
  const Templates all = AllStocks(kGlabelsTemplateDir, UserTemplateDirs());
  StockList list{ListStocks(StocksHolding(all.stocks, word)), {}};
  for (const SkippedTemplate& skipped : all.skipped) {
    // A skipped template has no Stock, so one carrying just its name is put through StocksHolding;
    // the word is thus matched by the same rule as in the list itself.
    Stock named;
    named.name = skipped.name;
    if (StocksHolding({named}, word).empty()) continue;
    list.warnings.push_back(Unusable(skipped, quote));
  }
  return list;
}

}  // namespace vep::stock
