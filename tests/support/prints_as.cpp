/*
 * Compares two printer streams by their raw bytes and turns to pieces only to explain a failure.
 * MatchAndExplain settles the verdict first, then runs both streams through Describe and Rendered
 * for the message, so equal pieces cannot make unequal bytes pass.
 */
#include "support/prints_as.h"

#include <algorithm>
#include <vector>

#include "support/printer_stream.h"

namespace vep::test {

namespace {

std::string PieceOrEnd(const std::vector<std::string>& pieces, std::size_t i) {
  return i < pieces.size() ? pieces[i] : "the end of the stream";
}

}  // namespace

bool PrintsAsMatcher::MatchAndExplain(std::string_view printed, std::ostream* os) const {
  if (printed == expected_) return true;
  if (os == nullptr) return false;
  const std::vector<std::string> got = Describe(printed);
  const std::vector<std::string> want = Describe(expected_);
  // The four-iterator mismatch stops at the shorter list, so when one stream is the beginning of
  // the other, at equals that list's size and PieceOrEnd names the end.
  const auto parted = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  const auto at = static_cast<std::size_t>(parted.first - got.begin());
  *os << "which the printer reads as:\n" << Rendered(got);
  if (got == want) {
    *os << "\nand which reads as expected but differs in its bytes";
    return false;
  }
  *os << "\nand which parts from the expected stream at piece " << at + 1 << ": "
      << PieceOrEnd(got, at) << " where " << PieceOrEnd(want, at) << " was expected";
  return false;
}

void PrintsAsMatcher::DescribeTo(std::ostream* os) const {
  *os << "prints as:\n" << Rendered(Describe(expected_));
}

void PrintsAsMatcher::DescribeNegationTo(std::ostream* os) const {
  *os << "does not print as:\n" << Rendered(Describe(expected_));
}

}  // namespace vep::test
