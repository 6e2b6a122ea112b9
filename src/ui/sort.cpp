#include <algorithm>

#include "ui/toolkit.h"

namespace vep::ui {

// std::string compares its bytes as unsigned values, a prefix first: the order
// wanted, upper case before lower case.
void Sort(std::span<std::string> elements, int first, int count) {
  if (count <= 0) return;
  auto begin = elements.begin() + first;
  std::sort(begin, begin + count + 1);
}

}  // namespace vep::ui
