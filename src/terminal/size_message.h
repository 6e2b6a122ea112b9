#pragma once

#include <string>
#include <vector>

namespace pc {

// Breaks text into lines of at most width characters, between words; a size
// such as "80 x 25" stays on one line where it fits. A word wider than the
// line is cut, the only break inside a word.
std::vector<std::string> WrapWords(const std::vector<std::string>& words, int width);

// What a terminal of cols x rows shows while it is smaller than need_cols x
// need_rows: the lines of the message, as many as fit, with the ways to get
// the size (each command kept on one line where it fits).
std::vector<std::string> SizeMessage(int need_cols, int need_rows, int cols, int rows);

}  // namespace pc
