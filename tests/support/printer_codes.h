#pragma once

#include <string>

#include "run/printer_tables.h"

// The printer's control sequences as its manual gives them, stated here once
// for every test: the program's own table is checked against them, and the
// streams the tests expect are written with them.
namespace vep::test {

const std::string& Code(PrinterCodeIndex code);

extern const std::string kSkipPerforationOff;
extern const std::string kResetPrinter;
extern const std::string kPaperOutDetectOff;
extern const std::string kFxTextMode;  // line spacing 18, subscript
extern const std::string kFormFeed;    // with its line end
extern const std::string kTitleOn;     // double strike, double width
// Reset, 1/8 in. lines, the page length and a feed of 12 (the first set-up) or
// 2 units, with its line end.
std::string PrinterSetUp(int page_length, int feed);

// The form feeds that end labels (not the 12 of a line spacing of 12).
int FormFeeds(const std::string& printed);

}  // namespace vep::test
