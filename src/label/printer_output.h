#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/printer_tables.h"
#include "run/run.h"

namespace vep::label {

// Every write goes to the printer port as one piece: a byte the printer
// refuses ends that write and the rest of it is dropped.
//
// Control bytes reach the printer only from PrinterCode (and the one number
// that some entries take after them). Text from a diskette or typed by the
// user goes through SendText, which sends control bytes as blanks, so a
// volume label, file name or notes file cannot reset, feed or reprogram the
// printer. Only the user's own logo file goes out byte for byte.

// The longest text line of a label; the double-width title is half as long.
inline constexpr std::size_t kLineWidth = 42;
inline constexpr std::size_t kTitleWidth = kLineWidth / 2;

// One write of raw bytes; the other functions here are built on it.
void Send(Run& run, std::string_view bytes);

// A PrinterCode entry as start-up loaded it.
void SendCode(Run& run, PrinterCodeIndex code);
// An entry and the number it takes (a colour, a page length), in one write.
void SendCode(Run& run, PrinterCodeIndex code, std::uint8_t number);

// CR LF.
void SendLineEnd(Run& run);

// A line of text with its CR LF, in one write: its first 42 characters, bytes
// 0 to 31 and 127 as blanks, and on a printer without the PC graphics (the
// plain rule characters) the accented letters 128 to 159 without accents,
// for there they are control codes.
void SendText(Run& run, std::string_view text);

// A line of the logo file with its CR LF, in one write: its first 42
// characters byte for byte, but CR and LF as blanks, so it stays one line.
void SendLogoLine(Run& run, std::string_view line);

}  // namespace vep::label
