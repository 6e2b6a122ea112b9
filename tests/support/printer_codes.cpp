/*
 * Holds the expected control sequences in a table and builds from it the longer strings that tests
 * compare with. Code looks up single sequences, the constants and PrinterSetUp join them, and
 * FormFeeds counts page ends in a finished stream.
 */
#include "support/printer_codes.h"

#include <array>
#include <utility>

#include "support/bytes.h"

namespace vep::test {

// The table is built on the first call, so the constants below can use it during static
// initialization. A code without an entry gives an empty string.
const std::string& Code(PrinterCodeIndex code) {
  static const std::array<std::string, kPrinterCodes + 1> codes = [] {
    const std::pair<PrinterCodeIndex, std::string> entries[] = {
        {ResetPrinter, Bytes({27, 64})},
        {PaperOutDetectOff, Bytes({27, 56})},
        {LineSpacingEighth, Bytes({27, 48})},
        {LineSpacingSixth, Bytes({27, 50})},
        {PageLengthLines, Bytes({27, 67})},
        {LineSpacing2, Bytes({27, 51, 2})},
        {CondensedOn, Bytes({15})},
        {CondensedOff, Bytes({18})},
        {SuperscriptOn, Bytes({27, 83, 48})},
        {SubscriptOn, Bytes({27, 83, 49})},
        {ScriptOff, Bytes({27, 84})},
        {DoubleStrikeOn, Bytes({27, 71})},
        {DoubleStrikeOff, Bytes({27, 72})},
        {DoubleWidthOn, Bytes({14})},
        {DoubleWidthOff, Bytes({20})},
        {SelectColourAlt, Bytes({27, 114})},
        {FormFeed, Bytes({12})},
        {LineSpacing12, Bytes({27, 51, 12})},
        {LineSpacing18, Bytes({27, 51, 18})},
        {LineSpacing8, Bytes({27, 51, 8})},
        {SkipPerforationOff, Bytes({27, 79})},
        {ReverseFeed12, Bytes({27, 106, 12})},
        {SelectColour, Bytes({27, 114})},
    };
    std::array<std::string, kPrinterCodes + 1> all;
    // Placing by index leaves the order of the list above free.
    for (const auto& [index, bytes] : entries) all[static_cast<std::size_t>(index)] = bytes;
    return all;
  }();
  return codes[static_cast<std::size_t>(code)];
}

const std::string kSkipPerforationOff = Code(SkipPerforationOff);
const std::string kResetPrinter = Code(ResetPrinter);
const std::string kPaperOutDetectOff = Code(PaperOutDetectOff);
const std::string kFxTextMode = Code(LineSpacing18) + Code(SubscriptOn);
const std::string kFormFeed = Code(FormFeed) + "\r\n";
const std::string kTitleOn = Code(DoubleStrikeOn) + Code(DoubleWidthOn);

// The page length goes out as one raw byte straight after its code. A feed other than 12 selects
// the spacing of 2.
std::string PrinterSetUp(int page_length, int feed) {
  return Code(ResetPrinter) + Code(LineSpacingEighth) + Code(PageLengthLines) +
         static_cast<char>(page_length) + Code(feed == 12 ? LineSpacing12 : LineSpacing2) + "\r\n";
}

int FormFeeds(const std::string& printed) {
  int n = 0;
  for (auto at = printed.find(kFormFeed); at != std::string::npos;
       at = printed.find(kFormFeed, at + 1)) {
    // A line spacing of 12 ends in the same byte as a form feed. In 27 51 12 13 10 the match is at
    // the 12, and the three bytes from at - 2 show that it belongs to the spacing, so it is not
    // counted.
    const std::string& spacing = Code(LineSpacing12);
    if (at < 2 || printed.compare(at - 2, spacing.size(), spacing) != 0) ++n;
  }
  return n;
}

}  // namespace vep::test
