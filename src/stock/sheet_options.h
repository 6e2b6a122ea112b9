#pragma once

#include <optional>
#include <string>

#include "stock/placement.h"
#include "stock/stock.h"

namespace vep::stock {

// The values of the options that choose a stock and lay labels on it, shared
// by vep and vep-preview. Each returns the message for the user, or empty.

// --stock=NAME: a stock of AllStocks; an unknown name is told with the nearest ones.
std::string TakeStock(const std::string& name, Stock& stock);
// --fit=shrink|grow|each|none
std::string TakeFit(const std::string& value, std::optional<Fit>& fit);
// --first=N: a label of the stock's sheet, checked against it by CheckFirst.
std::string TakeFirst(const std::string& value, int& first);
std::string CheckFirst(const Stock& stock, int first);
// --offset=X,Y: each a length in mm or in ("1.5mm,-0.5mm", "0.1in,0").
std::string TakeOffset(const std::string& value, Placement& placement);

// What the last sheet has left once the labels have filled it up to end_slot
// (from 0, counted from the first sheet's first label): "Avery 5196: 5 labels
// of this sheet left; --first=5 uses them"; empty when it has none or no label
// was printed.
std::string SheetLeft(const Stock& stock, int end_slot);

// The stock list of --stock=list.
std::string StockListText();

}  // namespace vep::stock
