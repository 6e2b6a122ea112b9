#include "text/print_using.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace vep::text {

namespace {

struct Field {
  std::size_t length = 0;  // characters of the picture it takes
  std::size_t width = 0;   // columns it fills
  bool commas = false;
};

// The field starting at a "#" of the picture.
Field FieldAt(std::string_view picture, std::size_t start) {
  Field field;
  std::size_t i = start;
  while (i < picture.size()) {
    // A comma belongs to the field only with a "#" right after it, so "##, " is a field of two
    // columns followed by plain text.
    if (picture[i] == ',' && i + 1 < picture.size() && picture[i + 1] == '#') {
      field.commas = true;
    } else if (picture[i] != '#') {
      break;
    }
    ++i;
  }
  field.length = i - start;
  field.width = field.length;
  return field;
}

// The digits of a whole number as "%.0f" prints them. One that fits 64 bits,
// as every count and size of a disk does, is printed as an integer: exact,
// and without the floating-point printer.
std::string Digits(double whole) {
  char digits[400];
  if (std::fabs(whole) < 0x1p63) {
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(whole));
    return std::string(digits, end.ptr);
  }
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return digits;
}

std::string WholeNumber(double value, bool commas) {
  // Adding zero turns a rounded -0 into 0, which is how BASIC shows it.
  std::string text = Digits(std::round(value) + 0.0);
  if (!commas) return text;
  std::size_t first = (text[0] == '-') ? 1 : 0;
  for (std::size_t pos = text.size(); pos > first + 3; pos -= 3) text.insert(pos - 3, 1, ',');
  return text;
}

// The value right-aligned in its field, added to out.
void AddFilled(const Field& field, double value, std::string& out) {
  const std::string number = WholeNumber(value, field.commas);
  if (number.size() > field.width) {
    out += '%';
  } else {
    out.append(field.width - number.size(), ' ');
  }
  out += number;
}

}  // namespace

std::string PrintUsing(std::string_view picture, std::span<const double> values) {
  std::string out;
  out.reserve(picture.size());
  std::size_t next_value = 0;
  for (std::size_t i = 0; i < picture.size();) {
    const std::size_t field = std::min(picture.find('#', i), picture.size());
    out.append(picture.substr(i, field - i));
    i = field;
    if (i == picture.size() || next_value == values.size()) break;
    const Field f = FieldAt(picture, i);
    AddFilled(f, values[next_value++], out);
    i += f.length;
  }
  return out;
}

std::string PrintUsing(std::string_view picture, std::initializer_list<double> values) {
  return PrintUsing(picture, std::span<const double>(values.begin(), values.size()));
}

}  // namespace vep::text
