#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace vep::text {

// BASIC's PRINT USING for whole numbers. A field is a run of "#" (a digit
// position) and "," (one more position, and commas between groups of three
// digits); a comma after the last "#" is plain text. Values are rounded to
// whole numbers and right-aligned in their field; a value too wide is printed
// in full with "%" in front. Text outside the fields is copied. Fields take the
// values in order; when the values run out the text stops before the next
// field, as BASIC's does, and values beyond the last field are ignored.
std::string PrintUsing(std::string_view picture, std::span<const double> values);
std::string PrintUsing(std::string_view picture, std::initializer_list<double> values);

}  // namespace vep::text
