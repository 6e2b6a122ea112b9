#include "app/batch_keys.h"

#include <string>
#include <string_view>

namespace vep::app {

namespace {

using pc::Key;

constexpr Key kEnter = Key::Char(pc::chr::kEnter);

// The questions a batch answers otherwise than with Enter.
enum class Question { kOther, kCopies, kMaster, kSameDisk, kDifferentDisk, kStyleMenu, kBlankDisk };

std::string Text(const pc::TextScreen& screen, int row, int col, int length) {
  std::string text;
  for (int c = col; c < col + length && c <= pc::TextScreen::kCols; ++c) {
    text += static_cast<char>(screen.At(row, c).ch);
  }
  return text;
}

bool Shows(const pc::TextScreen& screen, int row, int col, std::string_view text) {
  return Text(screen, row, col, static_cast<int>(text.size())) == text;
}

bool CursorAt(const pc::TextScreen& screen, int row, int col) {
  return screen.CursorVisible() && screen.Row() == row && screen.Column() == col;
}

Question Asked(const pc::TextScreen& s) {
  if (Shows(s, 15, 23, "Disk is blank or Drive door is open")) return Question::kBlankDisk;
  if (s.CursorVisible() && s.Row() == 10 &&
      Shows(s, 10, 17, "How many labels do you want to print? (1-99)")) {
    return Question::kCopies;
  }
  if (CursorAt(s, 12, 67) && Shows(s, 12, 17, "Is one label for the original Master Disk? (Y/N)")) {
    return Question::kMaster;
  }
  if (CursorAt(s, 15, 67) &&
      Shows(s, 15, 15, "Would you like to print more Labels for this disk ? ")) {
    return Question::kSameDisk;
  }
  if (CursorAt(s, 17, 67) &&
      Shows(s, 17, 15, "Would you like to print Labels for a different disk")) {
    return Question::kDifferentDisk;
  }
  if (Shows(s, 6, 45, "  Type of Label Desired  ") && Shows(s, 8, 46, " Logo + Notes + Files")) {
    return Question::kStyleMenu;
  }
  return Question::kOther;
}

// The count that ends before a blank at end: digits with commas, and a "%"
// in front when it is wider than its picture.
int CountBefore(const std::string& row, std::size_t end) {
  const std::size_t blank = end == 0 ? std::string::npos : row.find_last_of(' ', end - 1);
  int count = 0;
  for (std::size_t i = blank == std::string::npos ? 0 : blank + 1; i < end; ++i) {
    if (row[i] >= '0' && row[i] <= '9') count = count * 10 + (row[i] - '0');
  }
  return count;
}

}  // namespace

void BatchKeys::Pump(std::vector<pc::Key>& keys) {
  if (screen_ == nullptr) return;
  WatchTotals();
  if (!release_ || planned_.empty()) return;
  release_ = false;
  keys.push_back(planned_.front());
  planned_.pop_front();
}

void BatchKeys::Idle() {
  if (screen_ == nullptr) return;
  if (planned_.empty()) Plan();
  release_ = true;
}

void BatchKeys::WatchTotals() {
  const std::string row = Text(*screen_, 13, 1, pc::TextScreen::kCols);
  const std::size_t found = row.find(" File(s) Found");
  const bool shown = found != std::string::npos;
  if (shown && !totals_shown_) listener_.Surveyed(CountBefore(row, found));
  totals_shown_ = shown;
}

void BatchKeys::Plan() {
  switch (Asked(*screen_)) {
    case Question::kOther:
      planned_.push_back(kEnter);
      break;
    case Question::kCopies:
      PlanCopies();
      break;
    case Question::kMaster:
      planned_.push_back(Key::Char(choices_.master ? 'y' : 'n'));
      break;
    case Question::kSameDisk:
      listener_.Printed(choices_.copies);
      planned_.push_back(Key::Char('n'));
      break;
    case Question::kDifferentDisk:
      planned_.push_back(Key::Char(listener_.InsertNext() ? 'y' : 'n'));
      break;
    case Question::kStyleMenu:
      PlanStyle();
      break;
    case Question::kBlankDisk:
      // Any key restarts the program on the next diskette; with none left
      // the quit key ends it.
      listener_.Unreadable();
      planned_.push_back(listener_.InsertNext() ? kEnter : Key::Extended(pc::scan::F(10)));
      break;
  }
}

// The field shows the count of the last job, if any, and typing over a shown
// count starts at its first digit; so the field is cleared first. Typed into a
// clear field, a second digit fills it and ends the entry.
void BatchKeys::PlanCopies() {
  planned_.push_back(Key::Extended(pc::scan::kAltC));
  const std::string digits = std::to_string(choices_.copies);
  for (char digit : digits) planned_.push_back(Key::Char(static_cast<std::uint8_t>(digit)));
  if (digits.size() < 2) planned_.push_back(kEnter);
}

// The menu opens on its first item.
void BatchKeys::PlanStyle() {
  for (int i = 1; i < choices_.style; ++i) planned_.push_back(Key::Extended(pc::scan::kDown));
  planned_.push_back(kEnter);
}

}  // namespace vep::app
