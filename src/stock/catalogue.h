#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stock/stock.h"

namespace vep::stock {

// The tractor-feed stock, the built-in sheets, then every rectangular
// template of the gLabels database in glabels_dir whose name no built-in
// stock has taken.
std::vector<Stock> AllStocks(const std::string& glabels_dir);

// The stock of this name, letter case, '-', '_' against ' ', doubled blanks
// and blanks at either end aside.
std::optional<Stock> FindStock(const std::vector<Stock>& stocks, const std::string& name);

// Up to count names nearest to name, nearest first: for "no such stock".
std::vector<std::string> NearestNames(const std::vector<Stock>& stocks, const std::string& name,
                                      std::size_t count);

// The stocks one a line, diskette labels first: name, page, label size and count.
std::string ListStocks(const std::vector<Stock>& stocks);

}  // namespace vep::stock
