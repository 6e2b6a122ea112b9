#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A printer stream as the printer reads it, so that tests compare labels
// piece by piece and a failure shows which piece differs. Free of GoogleTest,
// for the fuzz targets too.
namespace vep::test {

// The printer code that starts at a position of the stream: the longest
// entry that matches (the later of two equal entries), or 0.
int CodeAt(std::string_view stream, std::size_t at);

// The entries that take one byte after them (a colour, a page length).
bool TakesANumber(int code);

// Control sequences by name (with the number some take), text runs in
// quotes, "CRLF" for a line end, other control bytes as "byte N".
std::vector<std::string> Describe(std::string_view stream);

// The pieces in one text, a line for each line of the paper, the PC's
// characters in UTF-8.
std::string Rendered(const std::vector<std::string>& pieces);

// How far the paper moves before the form feed, in line-spacing units: each
// LF at the ESC "3" spacing then in force. -1 when there is no form feed.
int Depth(std::string_view stream);

// The page of a page-length byte in those units, whole units only: the byte
// counts 1/8 in. lines, a unit is 1/216 in. on FX and 1/180 in. on LQ.
int PageUnits(int printer, int page_length_byte);

}  // namespace vep::test
