#include <algorithm>

#include "ui/toolkit.h"

namespace vep::ui {

// std::string compares its bytes as unsigned values, a prefix first: the order
// wanted, upper case before lower case. Equal texts are alike, so which of
// them comes first shows nowhere.
void Sort(std::span<std::string> elements, int first, int count) {
  if (count <= 0) return;
  const std::span<std::string> range =
      elements.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count) + 1);
  std::sort(range.begin(), range.end());
}

}  // namespace vep::ui
