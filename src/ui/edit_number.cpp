#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "ui/entry_field.h"
#include "ui/line_editor.h"

namespace vep::ui {

namespace {

using pc::Key;

constexpr char kBlank = ' ';
constexpr char kMinus = '-';

// The whole part of the value (the largest whole number not above it) as the
// field shows it: digits, "-" in front when negative, nothing for 0.
std::string FieldText(double value) {
  const double whole = std::floor(value);
  if (whole == 0) return "";
  std::array<char, 400> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), std::fabs(whole),
                                    std::chars_format::fixed, 0);
  std::string text(digits.data(), result.ptr);
  return whole < 0 ? kMinus + text : text;
}

// The number the field reads as: leading blanks skipped, an optional "-", then
// the digits up to the first other character. A blank field or a lone "-" is 0.
double ReadNumber(const std::string& field) {
  std::size_t i = field.find_first_not_of(kBlank);
  if (i == std::string::npos) return 0;
  const bool negative = field[i] == kMinus;
  if (negative) ++i;
  double number = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    number = number * 10 + (field[i] - '0');
  }
  return negative && number != 0 ? -number : number;
}

// Where a key sends the editor next.
enum class Next { kKeys, kFinish, kRestart };

// One call of EditNumber. Cells count from 1; the screen cursor always stands
// on cell pos_. While the field is fresh, digits come in from the right.
class NumberEditor {
 public:
  NumberEditor(Run& run, double& value) : run_(run), screen_(run.screen()), value_(value) {}

  void Edit();

 private:
  bool Start();
  Next Keys();
  Next Act(Key key);
  Next End(Exit exit);
  void StepLeft();
  void Blank();
  void TypeMinus();
  void Type(char ch);
  void MoveTo(int cell);
  // Del and the space bar blank a cell only with a blank or the field's edge
  // to their left, so blanks stay in front of the number.
  bool BlankOnLeft() const { return pos_ == 1 || At(pos_ - 1) == kBlank; }

  char& At(int cell) { return field_[static_cast<std::size_t>(cell - 1)]; }
  char At(int cell) const { return field_[static_cast<std::size_t>(cell - 1)]; }

  Run& run_;
  pc::TextScreen& screen_;
  double& value_;
  int width_ = 1;
  std::string field_;
  int pos_ = 1;
  bool fresh_ = true;
};

void NumberEditor::Edit() {
  do {
    if (!Start()) return;
  } while (Keys() == Next::kRestart);
  value_ = ReadNumber(field_);
  EndEntry(run_);
}

bool NumberEditor::Start() {
  EntryState& entry = run_.entry;
  if (entry.FieldWidth == 0) entry.FieldWidth = 1;
  width_ = entry.FieldWidth;
  const std::string text = FieldText(value_);
  if (static_cast<int>(text.size()) > width_) return false;
  field_ = std::string(static_cast<std::size_t>(width_) - text.size(), kBlank) + text;
  UseFieldColours(run_);
  entry.EntryExit = Exit::Accept;
  fresh_ = std::fabs(value_) < 1;
  const std::size_t digit = field_.find_first_of("0123456789");
  pos_ = fresh_ || digit == std::string::npos ? width_ : static_cast<int>(digit) + 1;
  screen_.Print(field_);
  MoveCursor(screen_, pos_ - (width_ + 1));
  screen_.ShowCursor(true);
  return true;
}

Next NumberEditor::Keys() {
  for (;;) {
    SelectFieldColours(run_);
    if (pos_ > width_) return Next::kFinish;
    std::optional<Key> key = PollKey(run_);
    if (!key) continue;
    const Next next = Act(*key);
    if (next != Next::kKeys) return next;
  }
}

Next NumberEditor::Act(Key key) {
  if (std::optional<Exit> exit = ExitFor(key)) return End(*exit);
  if (key.IsScan(pc::scan::kAltC)) {
    MoveTo(1);
    value_ = 0;
    return Next::kRestart;
  }
  if (key.IsScan(pc::scan::kLeft) || key.Is(pc::chr::kBackspace)) {
    StepLeft();
  } else if (key.IsScan(pc::scan::kRight)) {
    fresh_ = false;
    MoveTo(pos_ + 1);
  } else if (key.IsScan(pc::scan::kDel) || key.Is(' ')) {
    Blank();
  } else if (key.Is(kMinus)) {
    TypeMinus();
  } else if (key.ch >= '0' && key.ch <= '9') {
    Type(static_cast<char>(key.ch));
  }
  return Next::kKeys;
}

Next NumberEditor::End(Exit exit) {
  run_.entry.EntryExit = exit;
  return Next::kFinish;
}

void NumberEditor::StepLeft() {
  fresh_ = false;
  if (At(pos_) != kBlank && pos_ > 1) MoveTo(pos_ - 1);
}

void NumberEditor::Blank() {
  if (!BlankOnLeft()) return;
  At(pos_) = kBlank;
  PutChar(screen_, kBlank);
  ++pos_;
}

void NumberEditor::TypeMinus() {
  const bool has_minus = field_.find(kMinus) != std::string::npos;
  if (pos_ == 1 || (!has_minus && At(pos_ - 1) == kBlank)) Type(kMinus);
}

void NumberEditor::Type(char ch) {
  PutChar(screen_, static_cast<std::uint8_t>(ch));
  if (!fresh_) {
    At(pos_) = ch;
    ++pos_;
    return;
  }
  // Fresh: the field moves one cell left and the character comes in at its
  // right end, where it was just written.
  MoveCursor(screen_, -width_);
  field_.erase(0, 1);
  field_.push_back(ch);
  screen_.Print(std::string_view(field_).substr(0, static_cast<std::size_t>(width_ - 1)));
  if (field_.front() != kBlank) {
    fresh_ = false;
    pos_ = width_ + 1;
    MoveCursor(screen_, 1);
  }
}

void NumberEditor::MoveTo(int cell) {
  MoveCursor(screen_, cell - pos_);
  pos_ = cell;
}

}  // namespace

void EditNumber(Run& run, double& value) { NumberEditor(run, value).Edit(); }

}  // namespace vep::ui
