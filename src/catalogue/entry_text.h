#pragma once

#include <cstdint>
#include <string>

namespace vep::catalogue {

// A DOS date word as written, "1991-07-04", also when it is no date.
std::string DateText(std::uint16_t date);
// A DOS time word as written, "13:14:16".
std::string TimeText(std::uint16_t time);
// Whether the words are a real date and time (month 1 to 12, a day the
// month has, hour below 24, minute and second below 60).
bool DateValid(std::uint16_t date, std::uint16_t time);
// R read-only, H hidden, S system, A archive, in that order.
std::string AttributeLetters(std::uint8_t attributes);

}  // namespace vep::catalogue
