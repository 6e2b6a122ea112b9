/*
 * Plays scripted keys into EditField, EditNumber and AskYesNo on a test PC and checks the value,
 * exit, cells, colours and cursor they leave. A Field sets the width and colours, places the
 * cursor and holds the key queue. The queue has to be filled before Field::Enter runs the routine,
 * as the call returns only when the entry is over. Checks of the screen in mid-entry are therefore
 * queued between the keys with Then. The table tests make a new Field for each row, so no state
 * carries over from one row to the next.
 */
#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "support/test_run.h"

namespace vep {
namespace {

using pc::Key;

constexpr int kRow = 10;
constexpr int kCol = 21;
// The background is the high half of the attribute byte and the foreground the low half: 1 * 16 +
// 15 = 31 = 0x1F.
constexpr std::uint8_t kFieldAttr = 0x1F;  // 15 on 1

Key Named(const std::string& name) {
  static const std::map<std::string, Key> kKeys = {
      {"Enter", Key::Char(pc::chr::kEnter)},
      {"Tab", Key::Char(pc::chr::kTab)},
      {"Esc", Key::Char(pc::chr::kEsc)},
      {"BS", Key::Char(pc::chr::kBackspace)},
      {"CtrlA", Key::Char(1)},
      {"ShiftTab", Key::Extended(pc::scan::kShiftTab)},
      {"AltR", Key::Extended(pc::scan::kAltR)},
      {"AltC", Key::Extended(pc::scan::kAltC)},
      {"Home", Key::Extended(pc::scan::kHome)},
      {"End", Key::Extended(pc::scan::kEnd)},
      {"Up", Key::Extended(pc::scan::kUp)},
      {"Down", Key::Extended(pc::scan::kDown)},
      {"Left", Key::Extended(pc::scan::kLeft)},
      {"Right", Key::Extended(pc::scan::kRight)},
      {"Ins", Key::Extended(pc::scan::kIns)},
      {"Del", Key::Extended(pc::scan::kDel)},
      {"PgUp", Key::Extended(pc::scan::kPgUp)},
      {"F1", Key::Extended(pc::scan::F(1))},
      {"F5", Key::Extended(pc::scan::F(5))},
      {"CtrlLeft", Key::Extended(pc::scan::kCtrlLeft)},
      {"CtrlEnd", Key::Extended(pc::scan::kCtrlEnd)},
      {"CtrlRight", Key::Extended(pc::scan::kCtrlRight)},
  };
  // at() throws for a name that is not in the table, so a misspelt key fails the test instead of
  // typing something else.
  return kKeys.at(name);
}

// Scripts keys written as text: each character is typed, "<Name>" is a named key.
void Script(test::ScriptedKeys& keys, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      // For "<End>X" with i at 0, close is 4: substr(1, 3) gives "End", and i moves to 4 so that
      // the loop goes on at the X. A '<' can therefore not be typed as text, and each one needs
      // its '>'.
      keys.Type(Named(std::string(text.substr(i + 1, close - i - 1))));
      i = close;
    } else {
      // The cast keeps bytes above 127 positive where char is signed: \xE9 becomes 233, not -23.
      keys.Type(Key::Char(static_cast<std::uint8_t>(text[i])));
    }
  }
}

std::string Padded(std::string text, int width) {
  // resize fills up with blanks but would also cut a longer text, so width must be at least the
  // length of the text.
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// A field at (kRow, kCol) in 15 on 1 on a fresh test PC. ResumeRow and
// ResumeColumn stay elsewhere: the routines work from the cursor alone.
class Field {
 public:
  explicit Field(int width, bool monochrome = false) : tr_(monochrome) {
    run().entry.FieldWidth = width;
    run().entry.FieldFg = 15;
    run().entry.FieldBg = 1;
    // Bounds the virtual time, so that a routine waiting with no keys left ends in
    // VirtualTimeExceeded, which Enter catches, and does not hang the test.
    t().clock.SetLimit(60);
    screen().Locate(kRow, kCol);
  }

  Run& run() { return tr_.run; }
  test::TestPc& t() { return tr_.t; }
  test::ScriptedKeys& keys() { return tr_.t.keys; }
  pc::TextScreen& screen() { return tr_.t.screen(); }

  // Runs an entry routine; a routine still waiting when the script is used up
  // is a failure.
  void Enter(const std::function<void(Run&)>& routine) {
    try {
      routine(run());
    } catch (const pc::VirtualTimeExceeded&) {
      ADD_FAILURE() << "the entry still waits for a key";
    }
    // With the catch above, this pins down the key that ends the entry: a routine that ends too
    // late runs out of time, one that ends too early leaves keys in the queue.
    EXPECT_TRUE(keys().Exhausted()) << "the entry ended before its last key";
  }

  std::string Shown(int width) const { return tr_.t.Text(kRow, kCol, width); }
  // The cell of the field the cursor stands on, counting from 1.
  int CursorCell() const { return tr_.t.pc->screen().Column() - kCol + 1; }

  void ExpectFieldAttr(int width) const {
    for (int c = kCol; c < kCol + width; ++c) EXPECT_EQ(tr_.t.Attr(kRow, c), kFieldAttr) << c;
  }
  // The state the three routines share after an entry that took keys: same row, 7 on 0, cursor
  // hidden. The early return for a text that is too wide leaves other colours, so its test checks
  // them itself.
  void ExpectFinished() const {
    const pc::TextScreen& s = tr_.t.pc->screen();
    EXPECT_EQ(s.Row(), kRow);
    EXPECT_EQ(s.Fg(), 7);
    EXPECT_EQ(s.Bg(), 0);
    EXPECT_FALSE(s.CursorVisible());
  }

 private:
  test::TestRun tr_;
};

// text goes in, keys are in Script's notation, and result is both the string that comes out and
// what the field must show. cursor_cell is where the cursor is left, so width + 1 means just past
// the field.
struct FieldCase {
  std::string text;
  int width;
  std::string keys;
  std::string result;
  Exit exit;
  int cursor_cell;
};

TEST(EditField, KeysEditTheTextInPlace) {
  // Two rows traced. "AB" with End, three Rights and X: End goes to cell 3, the Rights to 6, X
  // lands there and cells 3 to 5 become blanks, giving "AB   X" with the cursor on 7. "ABCDE" in
  // six cells with X inserted at cell 3: the text is now full, which ends the entry without an
  // Enter although the cursor is only on cell 4.
  const FieldCase kCases[] = {
      {"DISK", 18, "<Enter>", "DISK", Exit::Accept, 1},
      {"", 6, "abc<End><Enter>", "abc", Exit::Accept, 4},
      {"", 6, "abcdef", "abcdef", Exit::Accept, 7},  // the sixth letter ends the entry
      {"AB", 18, "<End><Right><Right><Right>X<Enter>", "AB   X", Exit::Accept, 7},
      {"ABC", 18, "x<Left><Left>", "xBC", Exit::Back, 1},
      {"ABC", 18, "<BS>Z<Enter>", "ZBC", Exit::Accept, 2},
      {"ABCD", 18, "<Right><Right><BS><Enter>", "ACD", Exit::Accept, 2},
      {"ABCD", 18, "<Right><Del><Enter>", "ACD", Exit::Accept, 2},
      {"AB", 18, "<End><Del><BS><Enter>", "A", Exit::Accept, 2},
      {"ABCDE", 6, "<Right><Right><Ins>X", "ABXCDE", Exit::Accept, 4},
      {"ABC", 18, "<Ins>XY<Enter>", "XYABC", Exit::Accept, 3},
      {"ABCDEF", 6, "<Ins>X<Enter>", "XBCDEF", Exit::Accept, 2},      // full: Ins does nothing
      {"AB", 18, "<Ins><End><Home>X<Enter>", "XB", Exit::Accept, 2},  // past the end: overwrite
      {"AB", 18, "<Ins><Ins>X<Enter>", "XB", Exit::Accept, 2},
      {"Notes and Files", 42, "<CtrlRight><CtrlRight><CtrlEnd><Enter>", "Notes and ", Exit::Accept,
       11},
      {"Notes and Files", 42, "<CtrlRight><CtrlRight><CtrlEnd><Right><Right>X<Enter>",
       "Notes and   X", Exit::Accept, 14},
      {"Notes and Files", 42,
       "<CtrlRight><CtrlRight><Right><CtrlLeft>X<CtrlLeft><CtrlLeft>Y<Enter>", "Notes Ynd Xiles",
       Exit::Accept, 8},
      {"Notes and Files", 42, "<CtrlRight>X<Enter>", "Notes Xnd Files", Exit::Accept, 8},
      {"Notes and Files", 42, "<CtrlRight><CtrlRight><CtrlRight>X<Enter>", "Notes and Xiles",
       Exit::Accept, 12},
      {"  AB", 18, "<End><CtrlLeft>X<Enter>", "  XB", Exit::Accept, 4},
      {"AB  CD", 18, "<End><CtrlLeft><CtrlLeft><CtrlLeft>X<Enter>", "XB  CD", Exit::Accept, 2},
      {"AB ", 18, "<CtrlRight>X<Enter>", "XB ", Exit::Accept, 2},  // no word after: no move
      {"Notes", 18, "<AltC><Enter>", "", Exit::Accept, 1},
      {"Notes", 18, "<End><AltC>ab<Enter>", "ab", Exit::Accept, 3},
      {"ABC", 18, "<Ins>XY<AltR>Z<Enter>", "ZBC", Exit::Accept, 2},
      {"ABC", 18, "<AltC><AltR><Enter>", "ABC", Exit::Accept, 1},
      {"AB", 3, "<Right><Right><Right>", "AB", Exit::Accept, 4},
      {"ABCDEF", 6, "<End>", "ABCDEF", Exit::Accept, 7},
      {"ABC", 18, "<End><Home>X<Enter>", "XBC", Exit::Accept, 2},
      {"AB", 18, "<CtrlA><PgUp><F1>X<Enter>", "XB", Exit::Accept, 2},
      {"AB", 18, "<End> \xE9<Tab>", "AB \xE9", Exit::Accept, 5},
      {"ABC", 18, "x<Esc>", "xBC", Exit::Escape, 2},
      {"ABC", 18, "<Right><Up>", "ABC", Exit::Back, 2},
      {"ABC", 18, "<ShiftTab>", "ABC", Exit::Back, 1},
      {"ABC", 18, "<Right><Down>", "ABC", Exit::Accept, 2},
  };
  for (const FieldCase& c : kCases) {
    SCOPED_TRACE(c.text + " " + c.keys);
    Field f(c.width);
    // Preset to Escape, so that a row expecting Accept or Back passes only if the routine sets the
    // exit itself.
    f.run().entry.EntryExit = Exit::Escape;
    Script(f.keys(), c.keys);
    // The routine edits the string in place and the table is const, so each row works on a copy.
    std::string text = c.text;
    f.Enter([&](vep::Run& run) { ui::EditField(run, text); });
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(f.run().entry.EntryExit, c.exit);
    EXPECT_EQ(f.Shown(c.width), Padded(c.result, c.width));
    f.ExpectFieldAttr(c.width);
    EXPECT_EQ(f.t().Attr(kRow, kCol + c.width), 0x07);  // nothing drawn past the field
    EXPECT_EQ(f.CursorCell(), c.cursor_cell);
    // Rows such as "<Ins>XY<Enter>" end with insert still on, so the routine has to put the
    // overwrite shape back; 6 is its first scan line on the colour adapter.
    EXPECT_EQ(f.screen().CursorStart(), 6);  // overwrite again
    f.ExpectFinished();
  }
}

TEST(EditField, DrawsTheFieldAsABarAndWaitsOnItsFirstCell) {
  Field f(18);
  // The check runs when the queue reaches it, before the Enter is taken, so it sees the field
  // while it waits and not as it is left.
  f.keys().Then([&] {
    EXPECT_EQ(f.Shown(18), "DISK              ");
    f.ExpectFieldAttr(18);
    EXPECT_EQ(f.CursorCell(), 1);
    EXPECT_TRUE(f.screen().CursorVisible());
  });
  f.keys().Enter();
  std::string text = "DISK";
  f.Enter([&](vep::Run& run) { ui::EditField(run, text); });
}

struct ShapeCase {
  bool monochrome;
  int overwrite_start;
  int overwrite_end;
  int insert_end;
};

TEST(EditField, CursorShapeShowsInsertAndOverwriteForTheAdapter) {
  for (const ShapeCase& c : {ShapeCase{false, 6, 7, 7}, ShapeCase{true, 12, 13, 13}}) {
    SCOPED_TRACE(c.monochrome ? "monochrome" : "colour");
    Field f(18, c.monochrome);
    // Queues a check at this point of the script instead of checking now. f and c outlive the
    // entry and are captured by reference; insert is a parameter that is gone when the check runs,
    // so it must be copied.
    auto expect_shape = [&](bool insert) {
      f.keys().Then([&f, &c, insert] {
        EXPECT_EQ(f.screen().CursorStart(), insert ? 0 : c.overwrite_start);
        EXPECT_EQ(f.screen().CursorEnd(), insert ? c.insert_end : c.overwrite_end);
      });
    };
    expect_shape(false);
    Script(f.keys(), "<Ins>");
    expect_shape(true);
    Script(f.keys(), "<End>");  // past the end of the text insert goes off
    expect_shape(false);
    Script(f.keys(), "<Ins>");  // and does not come on there
    expect_shape(false);
    // Home brings the cursor back onto the text, where Ins takes effect again.
    Script(f.keys(), "<Home><Ins>");
    expect_shape(true);
    Script(f.keys(), "<Enter>");
    std::string text = "ABC";
    f.Enter([&](vep::Run& run) { ui::EditField(run, text); });
    // Insert was on when Enter ended the entry, so these two lines show that the shape is restored
    // on the way out.
    EXPECT_EQ(f.screen().CursorStart(), c.overwrite_start);
    EXPECT_EQ(f.screen().CursorEnd(), c.overwrite_end);
  }
}

// Twenty letters for eighteen cells: the routine returns before it draws or takes a key. The queue
// is empty here, so asking for one would run into the time limit.
TEST(EditField, TextWiderThanTheFieldReturnsAtOnceUntouched) {
  Field f(18);
  // Escape goes in and Accept must come out: this early return still sets the exit.
  f.run().entry.EntryExit = Exit::Escape;
  // Hidden beforehand, so that the check below shows the early return does not leave the cursor
  // on.
  f.screen().ShowCursor(false);
  const std::string before = f.t().Row(kRow);
  std::string text = "ABCDEFGHIJKLMNOPQRST";
  f.Enter([&](vep::Run& run) { ui::EditField(run, text); });
  EXPECT_EQ(text, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(f.run().entry.EntryExit, Exit::Accept);
  EXPECT_EQ(f.t().Row(kRow), before);
  EXPECT_EQ(f.CursorCell(), 1);
  EXPECT_FALSE(f.screen().CursorVisible());
  EXPECT_EQ(f.screen().Fg(), 15);  // the field colours, not white on black
  EXPECT_EQ(f.screen().Bg(), 1);
}

// shown is the whole field, with the number at its right end and blanks before it. A value of 0
// shows as blanks, and a blank field reads as 0.
struct NumberCase {
  double value;
  int width;
  std::string keys;
  double result;
  Exit exit;
  std::string shown;
};

TEST(EditNumber, DigitsComeInFromTheRightWhileTheFieldIsFresh) {
  // In an empty field digits push in from the right: 1 gives " 1", 2 gives "12", and the full
  // field ends the entry. A field that holds a number starts on its first digit and is
  // overwritten: 7 typed on 5 gives 7 and ends the entry, as the last cell is filled. Fractions
  // are rounded down, not towards zero: 2.7 gives 2, but -2.5 gives -3.
  const NumberCase kCases[] = {
      {0, 2, "12", 12, Exit::Accept, "12"},  // full after the second digit
      {5, 2, "7", 7, Exit::Accept, " 7"},
      {0, 2, "--5", -5, Exit::Accept, "-5"},  // the second "-" is ignored
      {0, 2, "<Esc>", 0, Exit::Escape, "  "},
      {0, 2, "3<Esc>", 3, Exit::Escape, " 3"},
      {0, 3, "1<Left>2<Enter>", 21, Exit::Accept, " 21"},
      {0, 2, "<Right>", 0, Exit::Accept, "  "},
      {0, 2, "x<PgUp><CtrlA>5<Enter>", 5, Exit::Accept, " 5"},
      {42, 3, "<AltC>7<Enter>", 7, Exit::Accept, "  7"},
      {12, 3, "<Left>9<Enter>", 912, Exit::Accept, "912"},
      {5, 3, "<Left><Left>7<Enter>", 75, Exit::Accept, " 75"},  // Left stops on a blank
      {123, 3, "<Del><Enter>", 23, Exit::Accept, " 23"},
      {12, 2, "<Right><Del><Enter>", 12, Exit::Accept, "12"},  // no blank after a digit
      {12, 2, "<Del> ", 0, Exit::Accept, "  "},
      {12, 3, "<BS><BS>-<Tab>", -12, Exit::Accept, "-12"},
      {-7, 3, "4", -4, Exit::Accept, " -4"},  // the cursor starts on the first digit
      {2.7, 2, "<Enter>", 2, Exit::Accept, " 2"},
      {-2.5, 2, "<Down>", -3, Exit::Accept, "-3"},
      {5, 2, "<Up>", 5, Exit::Back, " 5"},
      {5, 2, "<ShiftTab>", 5, Exit::Back, " 5"},
  };
  for (const NumberCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.keys);
    Field f(c.width);
    f.run().entry.EntryExit = Exit::Escape;
    Script(f.keys(), c.keys);
    double value = c.value;
    f.Enter([&](vep::Run& run) { ui::EditNumber(run, value); });
    EXPECT_EQ(value, c.result);
    EXPECT_EQ(f.run().entry.EntryExit, c.exit);
    EXPECT_EQ(f.Shown(c.width), c.shown);
    f.ExpectFieldAttr(c.width);
    f.ExpectFinished();
  }
}

TEST(EditNumber, CursorWaitsOnTheLastCellOrTheFirstDigit) {
  Field f(2);
  f.keys().Then([&] {
    EXPECT_EQ(f.Shown(2), "  ");
    EXPECT_EQ(f.CursorCell(), 2);
    EXPECT_TRUE(f.screen().CursorVisible());
  });
  // The cursor stays on the last cell while the field fills: the 1 stands there until the 2 pushes
  // it left.
  f.keys().Type("1").Then([&] {
    EXPECT_EQ(f.Shown(2), " 1");
    EXPECT_EQ(f.CursorCell(), 2);
  });
  f.keys().Type("2");
  double value = 0;
  f.Enter([&](vep::Run& run) { ui::EditNumber(run, value); });
  EXPECT_EQ(value, 12);

  Field g(3);
  // 45 stands in cells 2 and 3 of three, so its first digit is on cell 2.
  g.keys().Then([&] { EXPECT_EQ(g.CursorCell(), 2); }).Enter();
  value = 45;
  g.Enter([&](vep::Run& run) { ui::EditNumber(run, value); });
  EXPECT_EQ(g.Shown(3), " 45");
}

// The width used is written back to FieldWidth. One digit fills the single cell and so ends the
// entry without Enter, and the cell after it stays blank.
TEST(EditNumber, WidthZeroBecomesOne) {
  Field f(0);
  f.keys().Type("5");
  double value = 0;
  f.Enter([&](vep::Run& run) { ui::EditNumber(run, value); });
  EXPECT_EQ(value, 5);
  EXPECT_EQ(f.run().entry.FieldWidth, 1);
  EXPECT_EQ(f.Shown(2), "5 ");
}

TEST(EditNumber, NumberWiderThanTheFieldReturnsAtOnceUntouched) {
  // The minus sign takes a cell too, so -10 needs three cells just as 123 does, one more than
  // there are.
  for (double wide : {123.0, -10.0}) {
    SCOPED_TRACE(wide);
    Field f(2);
    // Unlike EditField, EditNumber leaves the earlier exit standing when it returns at once, so a
    // caller cannot tell from EntryExit that nothing was asked.
    f.run().entry.EntryExit = Exit::Back;
    const std::string before = f.t().Row(kRow);
    double value = wide;
    f.Enter([&](vep::Run& run) { ui::EditNumber(run, value); });
    EXPECT_EQ(value, wide);
    EXPECT_EQ(f.run().entry.EntryExit, Exit::Back);
    EXPECT_EQ(f.t().Row(kRow), before);
  }
}

// cursor_cell tells the two ways out apart: 2 after a typed Y or N, 1 when the entry ends with the
// answer it was given.
struct AnswerCase {
  std::string answer;
  std::string keys;
  std::string result;
  Exit exit;
  std::string shown;
  int cursor_cell;
};

TEST(AskYesNo, OneKeyAnswersOrTakesTheDefault) {
  // Small letters come back as capitals, other characters are ignored, and an empty default stays
  // empty and shows as a blank.
  const AnswerCase kCases[] = {
      {"Y", "<Enter>", "Y", Exit::Accept, "Y", 1},
      {"Y", "n", "N", Exit::Accept, "N", 2},
      {"N", "y", "Y", Exit::Accept, "Y", 2},
      {"N", "Y", "Y", Exit::Accept, "Y", 2},
      {"Y", "N", "N", Exit::Accept, "N", 2},
      {"Y", "<Up>", "Y", Exit::Back, "Y", 1},
      {"Y", "<Left>", "Y", Exit::Back, "Y", 1},
      {"Y", "<ShiftTab>", "Y", Exit::Back, "Y", 1},
      {"Y", "x<F1><Enter>", "Y", Exit::Accept, "Y", 1},
      {"N", "<Right>", "N", Exit::Accept, "N", 1},
      {"N", "<Tab>", "N", Exit::Accept, "N", 1},
      {"N", "<Down>", "N", Exit::Accept, "N", 1},
      {"N", "<Esc>", "N", Exit::Escape, "N", 1},
      {"", "<Enter>", "", Exit::Accept, " ", 1},
  };
  for (const AnswerCase& c : kCases) {
    SCOPED_TRACE(c.answer + " " + c.keys);
    // Width 0 shows that AskYesNo draws its one cell without a FieldWidth to go by.
    Field f(0);
    f.run().entry.EntryExit = Exit::Escape;
    Script(f.keys(), c.keys);
    std::string answer = c.answer;
    f.Enter([&](vep::Run& run) { ui::AskYesNo(run, answer); });
    EXPECT_EQ(answer, c.result);
    EXPECT_EQ(f.run().entry.EntryExit, c.exit);
    EXPECT_EQ(f.Shown(1), c.shown);
    f.ExpectFieldAttr(1);
    EXPECT_EQ(f.CursorCell(), c.cursor_cell);
    f.ExpectFinished();
  }
}

TEST(AskYesNo, CursorWaitsOnTheAnswer) {
  Field f(0);
  // The default must be on the screen before the first key is taken, since that is what Enter
  // accepts.
  f.keys()
      .Then([&] {
        EXPECT_EQ(f.Shown(1), "Y");
        EXPECT_EQ(f.CursorCell(), 1);
        EXPECT_TRUE(f.screen().CursorVisible());
      })
      .Enter();
  std::string answer = "Y";
  f.Enter([&](vep::Run& run) { ui::AskYesNo(run, answer); });
}

// Lets one test body run all three routines. Each lambda owns the value it edits, so these tests
// can judge the outcome only by the screen.
struct RoutineCase {
  const char* name;
  std::function<void(Run&)> routine;
  std::string keys;
  std::string shown;  // what a field of four cells shows afterwards
};

const std::vector<RoutineCase>& Routines() {
  // Each script holds one F5 for the test that arms a handler on it. The last needs no Enter,
  // because a single letter ends that entry.
  static const std::vector<RoutineCase> kRoutines = {
      {"EditField",
       [](vep::Run& run) {
         std::string text;
         ui::EditField(run, text);
       },
       "AB<F5>C<Enter>", "ABC "},
      {"EditNumber",
       [](vep::Run& run) {
         double value = 0;
         ui::EditNumber(run, value);
       },
       "1<F5>2<Enter>", "  12"},
      {"AskYesNo",
       [](vep::Run& run) {
         std::string answer = "Y";
         ui::AskYesNo(run, answer);
       },
       "<F5>n", "N"},
  };
  return kRoutines;
}

TEST(LineEditor, NoFieldColoursMeansWhiteOnBlack) {
  for (const RoutineCase& c : Routines()) {
    SCOPED_TRACE(c.name);
    Field f(3);
    f.run().entry.FieldFg = 0;
    f.run().entry.FieldBg = 0;
    // Lays x's in 0 on 7 under the field, so that a cell the routine failed to draw would show by
    // its character and its colour.
    f.screen().Color(0, 7);
    f.screen().Print("xxx");
    // Print has moved the cursor, and the routines draw from where it stands.
    f.screen().Locate(kRow, kCol);
    Script(f.keys(), "<Enter>");
    f.Enter(c.routine);
    // The replacement colours are written back to the entry settings, not just used for drawing.
    EXPECT_EQ(f.run().entry.FieldFg, 7);
    EXPECT_EQ(f.run().entry.FieldBg, 0);
    EXPECT_NE(f.t().Text(kRow, kCol, 1), "x");
    EXPECT_EQ(f.t().Attr(kRow, kCol), 0x07);
  }
}

// A function key's handler runs while the field waits: it writes elsewhere in
// its own colours and puts the cursor back, and typing goes on in the field's
// colours at the same cell.
TEST(LineEditor, FunctionKeyHandlerWhileTheFieldWaits) {
  for (const RoutineCase& c : Routines()) {
    SCOPED_TRACE(c.name);
    Field f(4);
    int runs = 0;
    f.t().pc->traps().Arm(5, [&] {
      pc::TextScreen& s = f.screen();
      const int row = s.Row();
      const int col = s.Column();
      // The handler restores the position but leaves 14 on 4 as the current colours, so the
      // routine has to set its own again before it prints the next character.
      s.Color(14, 4);
      s.Locate(1, 1);
      s.Print("HANDLER");
      s.Locate(row, col);
      ++runs;
    });
    f.t().pc->traps().Enable(5);
    Script(f.keys(), c.keys);
    f.Enter(c.routine);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f.t().Text(1, 1, 7), "HANDLER");
    // Background 4 and foreground 14: 4 * 16 + 14 = 78 = 0x4E.
    EXPECT_EQ(f.t().Attr(1, 1), 0x4E);
    EXPECT_EQ(f.Shown(static_cast<int>(c.shown.size())), c.shown);
    f.ExpectFieldAttr(static_cast<int>(c.shown.size()));
  }
}

}  // namespace
}  // namespace vep
