/*
 * Unpacks DOS date and time words into fixed-width text, tests them against the calendar and
 * spells attribute bits as letters. The text functions write whatever the bits hold, so whether a
 * date is real is for DateValid alone to say.
 */
#include "catalogue/entry_text.h"

#include "media/volume.h"

namespace vep::catalogue {

namespace {

// Two digits of a value below 100, at at.
void TwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string DateText(std::uint16_t date) {
  // Every field of the word has room in its digits: years 1980 to 2107,
  // months and days below 100.
  std::string text = "0000-00-00";
  // 0x16E4 holds 11, 7 and 4 in its 7, 4 and 5 bits: 1980 + 11 gives "1991-07-04".
  const int year = 1980 + (date >> 9);
  TwoDigits(&text[0], year / 100);
  TwoDigits(&text[2], year % 100);
  TwoDigits(&text[5], date >> 5 & 0x0F);
  TwoDigits(&text[8], date & 0x1F);
  return text;
}

std::string TimeText(std::uint16_t time) {
  std::string text = "00:00:00";
  TwoDigits(&text[0], time >> 11);
  TwoDigits(&text[3], time >> 5 & 0x3F);
  // Seconds are stored halved, so 8 is written "16", and the invalid 31 still fits as "62".
  TwoDigits(&text[6], (time & 0x1F) * 2);
  return text;
}

bool DateValid(std::uint16_t date, std::uint16_t time) {
  const int year = 1980 + (date >> 9);
  const int month = date >> 5 & 0x0F;
  const int day = date & 0x1F;
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first because it indexes kDays, where February has 29 days until the leap
  // test below.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The century rule matters within the word's range: 2100 is no leap year.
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
