#include "stock/sheet_options.h"

#include <charconv>
#include <cmath>

#include "stock/catalogue.h"
#include "stock/glabels_templates.h"

namespace vep::stock {

namespace {

constexpr double kMaxOffset = 2 * kPointsPerInch;

std::optional<double> OffsetLength(const std::string& text) {
  if (!text.ends_with("mm") && !text.ends_with("in")) return std::nullopt;
  std::optional<double> points = ParseLength(text);
  if (!points || !std::isfinite(*points) || std::abs(*points) > kMaxOffset) return std::nullopt;
  return points;
}

}  // namespace

std::string TakeStock(const std::string& name, Stock& stock) {
  const std::vector<Stock> stocks = AllStocks(kGlabelsTemplateDir);
  if (std::optional<Stock> found = FindStock(stocks, name)) {
    stock = *found;
    return "";
  }
  std::string message = "no stock is named '" + name + "'; the nearest are";
  const std::vector<std::string> near = NearestNames(stocks, name, 5);
  for (std::size_t i = 0; i < near.size(); ++i) message += (i == 0 ? " " : ", ") + near[i];
  return message + " (--stock=list shows them all)";
}

std::string TakeFit(const std::string& value, std::optional<Fit>& fit) {
  if (value == "shrink") {
    fit = Fit::kShrink;
  } else if (value == "grow") {
    fit = Fit::kGrow;
  } else if (value == "each") {
    fit = Fit::kEach;
  } else if (value == "none") {
    fit = Fit::kNone;
  } else {
    return "--fit takes shrink, grow, each or none, not '" + value + "'";
  }
  return "";
}

std::string TakeFirst(const std::string& value, int& first) {
  int number = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc() || end != value.data() + value.size() || number < 1 || number > 1000) {
    return "--first takes the number of a label on the sheet, not '" + value + "'";
  }
  first = number;
  return "";
}

std::string CheckFirst(const Stock& stock, int first) {
  const int per_sheet = static_cast<int>(stock.labels.size());
  if (first == 1 || (stock.sheet() && first <= per_sheet)) return "";
  if (!stock.sheet()) return "--first goes only with a sheet stock (--stock=NAME)";
  return "--first=" + std::to_string(first) + ": a sheet of " + stock.name + " holds " +
         std::to_string(per_sheet) + " labels";
}

std::string TakeOffset(const std::string& value, Placement& placement) {
  const std::size_t comma = value.find(',');
  std::optional<double> x, y;
  if (comma != std::string::npos) {
    x = OffsetLength(value.substr(0, comma));
    y = OffsetLength(value.substr(comma + 1));
  }
  if (!x || !y) {
    return "--offset takes X,Y in mm or in, each at most 2 in., as in 1.5mm,-0.5mm; not '" + value +
           "'";
  }
  placement.offset_x = *x;
  placement.offset_y = *y;
  return "";
}

std::string SheetLeft(const Stock& stock, int end_slot) {
  const int per_sheet = static_cast<int>(stock.labels.size());
  if (per_sheet == 0 || end_slot <= 0 || end_slot % per_sheet == 0) return "";
  const int used = end_slot % per_sheet;
  const int left = per_sheet - used;
  return stock.name + ": " + std::to_string(left) + (left == 1 ? " label" : " labels") +
         " of this sheet left; --first=" + std::to_string(used + 1) +
         (left == 1 ? " uses it" : " uses them");
}

std::string StockListText() { return ListStocks(AllStocks(kGlabelsTemplateDir)); }

}  // namespace vep::stock
