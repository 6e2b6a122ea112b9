#include "catalogue/entry_text.h"

#include <cstdio>

#include "media/volume.h"

namespace vep::catalogue {

std::string DateText(std::uint16_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1980 + (date >> 9), date >> 5 & 0x0F,
                date & 0x1F);
  return text;
}

std::string TimeText(std::uint16_t time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time >> 11, time >> 5 & 0x3F,
                (time & 0x1F) * 2);
  return text;
}

bool DateValid(std::uint16_t date, std::uint16_t time) {
  const int year = 1980 + (date >> 9);
  const int month = date >> 5 & 0x0F;
  const int day = date & 0x1F;
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (month == 2 && day == 29 && !leap) return false;
  return (time >> 11) < 24 && (time >> 5 & 0x3F) < 60 && (time & 0x1F) < 30;
}

std::string AttributeLetters(std::uint8_t attributes) {
  std::string letters;
  if (attributes & pc::attr::kReadOnly) letters += 'R';
  if (attributes & pc::attr::kHidden) letters += 'H';
  if (attributes & pc::attr::kSystem) letters += 'S';
  if (attributes & pc::attr::kArchive) letters += 'A';
  return letters;
}

}  // namespace vep::catalogue
