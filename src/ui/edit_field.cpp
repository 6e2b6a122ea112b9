/*
 * Edits one line of text in a fixed-width field on the screen, key by key. Edit runs the cycle:
 * Start loads the caller's text, Restart pads and draws it, and Keys polls and passes each key to
 * Act until one asks for something else. Alt-C re-enters at Restart with an empty buffer, Alt-R at
 * Start. The text is written back once, when the entry finishes, whichever key ended it, Esc
 * included, so a caller tells the cases apart by EntryExit.
 */
#include <optional>
#include <string>

#include "ui/entry_field.h"
#include "ui/line_editor.h"

namespace vep::ui {

namespace {

using pc::Key;

constexpr char kBlank = ' ';

// Where a key sends the editor next.
enum class Next { kKeys, kFinish, kRestart, kStart };

// One call of EditField. Cells count from 1; the screen cursor always stands
// on cell cur_ and the field shows buffer_, so every move is by a difference
// of cells, never to a fixed column.
class FieldEditor {
 public:
  FieldEditor(Run& run, const std::string& text)
      : run_(run), screen_(run.screen()), original_(text), width_(run.entry.FieldWidth) {}

  void Edit(std::string& text);

 private:
  void Start();
  bool Restart();
  Next Keys();
  Next Act(Key key);
  Next Extended(std::uint8_t scan);
  Next Type(std::uint8_t ch);
  Next End(Exit exit);

  void MoveTo(int cell);
  void SetInsert(bool on);
  void ToggleInsert();
  void Delete();
  void Backspace();
  void WordLeft();
  void WordRight();
  void EraseToEnd();
  // Writes cells cur_ to len_ and brings the cursor back to cur_.
  void RedrawFromCursor();

  char& At(int cell) { return buffer_[static_cast<std::size_t>(cell - 1)]; }

  Run& run_;
  pc::TextScreen& screen_;
  // The caller's text, kept for Alt-R.
  const std::string original_;
  const int width_;
  bool monochrome_ = false;
  // Holds exactly width_ characters once Restart has run; those beyond len_ are blanks.
  std::string buffer_;
  int len_ = 0;
  // Runs from 1 to width_ + 1; reaching width_ + 1 ends the entry.
  int cur_ = 1;
  bool insert_ = false;
};

void FieldEditor::Edit(std::string& text) {
  Next next = Next::kStart;
  while (next != Next::kFinish) {
    if (next == Next::kStart) Start();
    // Fails only for a text wider than the field. The caller's text is then untouched, and
    // EntryExit is already Accept.
    if (!Restart()) return;
    next = Keys();
  }
  SetInsert(false);
  text = buffer_.substr(0, static_cast<std::size_t>(len_));
  EndEntry(run_);
}

void FieldEditor::Start() {
  // Bits 4 and 5 of the BIOS equipment byte are both set for a monochrome display, whose cursor
  // shapes in SetInsert use scan lines up to 13 instead of 7.
  monochrome_ = (screen_.EquipmentByte() & 0x30) == 0x30;
  UseFieldColours(run_);
  buffer_ = original_;
}

bool FieldEditor::Restart() {
  run_.entry.EntryExit = Exit::Accept;
  insert_ = false;
  cur_ = 1;
  len_ = static_cast<int>(buffer_.size());
  if (len_ > width_) return false;
  buffer_.resize(static_cast<std::size_t>(width_), kBlank);
  screen_.Print(buffer_);
  // Printing the padded buffer leaves the cursor just past the field, so this goes back to cell 1,
  // where cur_ already is.
  MoveCursor(screen_, -width_);
  screen_.ShowCursor(true);
  SetInsert(false);
  return true;
}

Next FieldEditor::Keys() {
  for (;;) {
    SelectFieldColours(run_);
    if (insert_ && cur_ > len_) SetInsert(false);
    // Right in the last cell, or End in a full field, gets here; EntryExit is still the Accept
    // that Restart stored.
    if (cur_ > width_) return Next::kFinish;
    std::optional<Key> key = PollKey(run_);
    if (!key) continue;
    const Next next = Act(*key);
    if (next != Next::kKeys) return next;
  }
}

Next FieldEditor::Act(Key key) {
  // Has to come first: Enter, Tab and Esc are below 32 and would be dropped by the last test, and
  // the exit keys with scan codes would be swallowed by Extended.
  if (std::optional<Exit> exit = ExitFor(key)) return End(*exit);
  if (key.IsExtended()) return Extended(key.scan);
  if (key.ch == pc::chr::kBackspace) {
    Backspace();
    return Next::kKeys;
  }
  if (key.ch < 32) return Next::kKeys;
  return Type(key.ch);
}

Next FieldEditor::Extended(std::uint8_t scan) {
  switch (scan) {
    case pc::scan::kLeft:
      if (cur_ == 1) return End(Exit::Back);
      MoveTo(cur_ - 1);
      break;
    case pc::scan::kRight:
      MoveTo(cur_ + 1);
      break;
    case pc::scan::kHome:
      MoveTo(1);
      break;
    case pc::scan::kEnd:
      MoveTo(len_ + 1);
      break;
    case pc::scan::kIns:
      ToggleInsert();
      break;
    case pc::scan::kDel:
      Delete();
      break;
    case pc::scan::kCtrlLeft:
      WordLeft();
      break;
    case pc::scan::kCtrlRight:
      WordRight();
      break;
    case pc::scan::kCtrlEnd:
      EraseToEnd();
      break;
    case pc::scan::kAltC:
      // Restart draws from wherever the cursor stands and sets cur_ to 1 without moving it, so the
      // cursor must be on the first cell before Alt-C or Alt-R returns.
      MoveTo(1);
      buffer_.clear();
      return Next::kRestart;
    case pc::scan::kAltR:
      MoveTo(1);
      return Next::kStart;
    default:
      break;
  }
  return Next::kKeys;
}

Next FieldEditor::Type(std::uint8_t ch) {
  PutChar(screen_, ch);
  // PutChar has moved the screen cursor on by one, and cur_ follows it; from here on the typed
  // character belongs in cell cur_ - 1.
  ++cur_;
  if (!insert_) {
    At(cur_ - 1) = static_cast<char>(ch);
    // Typing beyond the text takes the skipped blanks into it: with len_ 3, a character typed in
    // cell 6 makes len_ 6.
    if (cur_ - 1 > len_) len_ = cur_ - 1;
    // Typing into the last cell ends the entry.
    return len_ == width_ && cur_ > len_ ? End(Exit::Accept) : Next::kKeys;
  }
  ++len_;
  // Works from the right end so that nothing is overwritten before it is copied. Inserting X
  // before "ab" moves b to cell 3, then a to cell 2, and X goes in cell 1.
  for (int cell = len_; cell >= cur_; --cell) At(cell) = At(cell - 1);
  At(cur_ - 1) = static_cast<char>(ch);
  RedrawFromCursor();
  // The insertion that fills the field ends the entry.
  return len_ == width_ ? End(Exit::Accept) : Next::kKeys;
}

Next FieldEditor::End(Exit exit) {
  run_.entry.EntryExit = exit;
  return Next::kFinish;
}

void FieldEditor::MoveTo(int cell) {
  MoveCursor(screen_, cell - cur_);
  cur_ = cell;
}

void FieldEditor::SetInsert(bool on) {
  insert_ = on;
  if (on) {
    screen_.SetCursorShape(0, monochrome_ ? 13 : 7);
  } else if (monochrome_) {
    screen_.SetCursorShape(12, 13);
  } else {
    screen_.SetCursorShape(6, 7);
  }
}

void FieldEditor::ToggleInsert() {
  if (insert_) {
    SetInsert(false);
  } else if (cur_ <= len_ && len_ < width_) {
    // Insert needs text under the cursor and a free cell, so Type can lengthen the text by one
    // without leaving the buffer.
    SetInsert(true);
  }
}

void FieldEditor::Delete() {
  if (cur_ > len_) return;
  for (int cell = cur_; cell < len_; ++cell) At(cell) = At(cell + 1);
  At(len_) = kBlank;
  // The redraw comes before len_ shrinks, so that it also writes the new blank over the old last
  // character. EraseToEnd keeps the same order.
  RedrawFromCursor();
  --len_;
}

void FieldEditor::Backspace() {
  if (cur_ == 1) return;
  MoveTo(cur_ - 1);
  Delete();
}

// Skips blanks to the left, then the word before them: in "ab cd", cell 6 leads to cell 4 and cell
// 4 to cell 1.
void FieldEditor::WordLeft() {
  int cell = cur_;
  while (cell > 1 && At(cell - 1) == kBlank) --cell;
  while (cell > 1 && At(cell - 1) != kBlank) --cell;
  MoveTo(cell);
}

void FieldEditor::WordRight() {
  int cell = cur_;
  while (cell <= len_ && At(cell) != kBlank) ++cell;
  while (cell <= len_ && At(cell) == kBlank) ++cell;
  // With no further word the cursor stays where it is, even if trailing blanks follow.
  if (cell <= len_) MoveTo(cell);
}

void FieldEditor::EraseToEnd() {
  if (cur_ > len_) return;
  for (int cell = cur_; cell <= len_; ++cell) At(cell) = kBlank;
  RedrawFromCursor();
  len_ = cur_ - 1;
}

void FieldEditor::RedrawFromCursor() {
  const int count = len_ - cur_ + 1;
  screen_.Print(std::string_view(buffer_).substr(static_cast<std::size_t>(cur_ - 1),
                                                 static_cast<std::size_t>(count)));
  MoveCursor(screen_, -count);
}

}  // namespace

void EditField(Run& run, std::string& text) { FieldEditor(run, text).Edit(text); }

}  // namespace vep::ui
