#pragma once

#include <initializer_list>
#include <string>

namespace vep::test {

// A byte string from byte values, to write printer streams readably.
inline std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

}  // namespace vep::test
