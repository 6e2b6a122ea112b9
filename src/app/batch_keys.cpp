#include "app/batch_keys.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/menus.h"
#include "app/more_labels.h"
#include "app/startup.h"
#include "label/print_job.h"
#include "terminal/terminal_restore.h"

namespace vep::app {

namespace {

using pc::Key;

constexpr Key kEnter = Key::Char(pc::chr::kEnter);

// The questions a batch answers otherwise than with Enter.
enum class Question { kOther, kCopies, kMaster, kSameDisk, kDifferentDisk, kStyleMenu };

bool Shows(const pc::TextScreen& screen, const ui::ScreenText& at) {
  for (std::size_t i = 0; i < at.text.size(); ++i) {
    const int col = at.col + static_cast<int>(i);
    if (col > pc::TextScreen::kCols ||
        screen.At(at.row, col).ch != static_cast<std::uint8_t>(at.text[i])) {
      return false;
    }
  }
  return true;
}

bool CursorAt(const pc::TextScreen& screen, int row, int col) {
  return screen.CursorVisible() && screen.Row() == row && screen.Column() == col;
}

// A question waits with the cursor in its answer field, which may stand over
// the question's end.
bool Asks(const pc::TextScreen& s, const ui::ScreenText& question, int answer_col) {
  const auto before = static_cast<std::size_t>(std::max(0, answer_col - question.col));
  return CursorAt(s, question.row, answer_col) &&
         Shows(s, {question.row, question.col, question.text.substr(0, before)});
}

Question Asked(const pc::TextScreen& s) {
  if (s.CursorVisible() && s.Row() == label::kCopiesQuestion.row &&
      Shows(s, label::kCopiesQuestion)) {
    return Question::kCopies;
  }
  if (Asks(s, label::kMasterQuestion, label::kMasterAnswerColumn)) return Question::kMaster;
  if (Asks(s, kSameDiskQuestion, kMoreLabelsAnswerColumn)) return Question::kSameDisk;
  if (Asks(s, kDifferentDiskQuestion, kMoreLabelsAnswerColumn)) return Question::kDifferentDisk;
  // The first item, less its last blank, as the menu shows it before a choice.
  const std::string_view first_item = kStyleNames[0].substr(0, kStyleNames[0].size() - 1);
  if (Shows(s, kStyleMenuTitle) && Shows(s, {kStyleMenuFirstRow, kStyleMenuColumn, first_item})) {
    return Question::kStyleMenu;
  }
  return Question::kOther;
}

}  // namespace

void BatchKeys::Pump(std::vector<pc::Key>& keys) {
  if (int sig = pc::EndSignal()) throw BatchEnd{sig};
  if (screen_ == nullptr) return;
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

void BatchKeys::Plan() {
  if (listener_.FoundNothing()) {
    // Any key restarts the program on the next diskette; with none left the
    // quit key ends it.
    planned_.push_back(listener_.InsertNext() ? kEnter : Key::Extended(pc::scan::F(10)));
    return;
  }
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
