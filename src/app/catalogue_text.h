#pragma once

#include <string>
#include <string_view>

namespace vep::app {

// The text fields of a catalogue, UTF-8 whatever bytes a host path or a name
// holds: each byte that is not part of a UTF-8 character is U+FFFD.

// A csv field between double quotes, a quote in it doubled. A control
// character is U+FFFD. A text that a spreadsheet would run as a formula (one
// that begins with = + - @, a tab or a carriage return) gets a ' before it.
std::string CsvField(std::string_view text);
void AppendCsvField(std::string& out, std::string_view text);

// A JSON string; quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view text);
void AppendJsonString(std::string& out, std::string_view text);

// Whether text is UTF-8 throughout.
bool IsUtf8(std::string_view text);

// The bytes of text exactly, as a JSON string of the characters U+0000 to
// U+00FF: printable ASCII as it is, every other byte as \u00XX.
std::string JsonBytes(std::string_view text);

}  // namespace vep::app
