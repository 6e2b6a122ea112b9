#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stock/glabels_templates.h"
#include "stock/stock.h"

namespace vep::stock {

// The tractor-feed stock, the user's own templates in user_dirs (theirs
// first, as gLabels reads them), the built-in sheets, then every rectangular
// template of the gLabels database in glabels_dir, each name once; and the
// templates left out.
Templates AllStocks(const std::string& glabels_dir, const std::vector<std::string>& user_dirs);
// The same without a user's templates.
std::vector<Stock> AllStocks(const std::string& glabels_dir);

// Whether two names are one as FindStock matches them.
bool SameName(const std::string& a, const std::string& b);

// The stock of this name, letter case, '-', '_' against ' ', doubled blanks
// and blanks at either end aside.
std::optional<Stock> FindStock(const std::vector<Stock>& stocks, const std::string& name);

// Up to count names nearest to name, nearest first: for "no such stock".
std::vector<std::string> NearestNames(const std::vector<Stock>& stocks, const std::string& name,
                                      std::size_t count);

// The stocks one a line within 80 columns (a long description goes on below,
// in its column): name, page, label count and size, description. The
// tractor-feed stock first, then diskette labels, then the others, each in
// the order of their names, the numbers in them as numbers.
std::string ListStocks(const std::vector<Stock>& stocks);

// The stocks whose name or description holds the word, in any case.
std::vector<Stock> StocksHolding(const std::vector<Stock>& stocks, const std::string& word);

}  // namespace vep::stock
