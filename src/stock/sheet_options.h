#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stock/placement.h"
#include "stock/stock.h"

namespace vep::stock {

// The values of the options that choose a stock and lay labels on it, shared
// by vep and vep-preview. Each returns the message for the user, or empty; a
// message shows the user's word as `quote` gives it (the programs pass
// pc::Quote, which escapes control characters).
using QuoteWord = std::string (*)(std::string_view);

// Whether --stock's value asks for the list: "list" in any case, or
// "list=WORD" for the stocks whose name or description holds WORD; the word,
// empty for all.
std::optional<std::string> ListWord(const std::string& value);
// --stock=NAME: a stock of AllStocks, with the user's templates; an unknown
// name is told with the nearest ones, a template left out with the reason.
// NAME may be a gLabels template file, FILE.xml or FILE.template: its first
// template, or FILE.xml#BRAND PART.
std::string TakeStock(const std::string& name, Stock& stock, QuoteWord quote);
// --fit=shrink|grow|each|none
std::string TakeFit(const std::string& value, std::optional<Fit>& fit, QuoteWord quote);
// --first=N: a label of the stock's sheet, checked against it by CheckFirst.
std::string TakeFirst(const std::string& value, int& first, QuoteWord quote);
std::string CheckFirst(const Stock& stock, int first);
// --offset=X,Y: each a length in mm, in or pt, or 0 ("1.5mm,-0.5mm", "0,2pt").
std::string TakeOffset(const std::string& value, Placement& placement, QuoteWord quote);
// --margin=LENGTH: in mm, in or pt, or 0, at most 1 in.
std::string TakeMargin(const std::string& value, std::optional<double>& margin, QuoteWord quote);

// What the last sheet has left once the labels have filled it up to end_slot
// (from 0, counted from the first sheet's first label): "Avery 5196: 5 labels
// of this sheet left; --first=5 uses them"; empty when it has none or no label
// was printed.
std::string SheetLeft(const Stock& stock, int end_slot);

// The stock list of --stock=list, of the stocks whose name or description
// holds the word in any case (all when it is empty); empty when none does.
// The warnings say which templates whose names hold it were left out, and why.
struct StockList {
  std::string text;
  std::vector<std::string> warnings;
};
StockList ListOfStocks(const std::string& word, QuoteWord quote);

}  // namespace vep::stock
