/*
 * Checks how the bytes of a notes file fill the numbered note items of a disk. Read() runs
 * ReadNoteFields over a text in memory, starting from empty items, and the tests look at the items
 * from 1 on. They cover the cutting of long items, the limit on their number, empty lines, and a
 * file that ends early.
 */
#include "disk/notes.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace vep::disk {
namespace {

NoteLines Read(std::string_view bytes) {
  NoteLines notes{};
  text::TextFile file(bytes);
  ReadNoteFields(file, notes);
  return notes;
}

TEST(ReadNoteFields, ThreeLinesFillThreeItems) {
  NoteLines notes = Read("First\r\nSecond\r\nThird\r\n");
  EXPECT_EQ(notes[1], "First");
  EXPECT_EQ(notes[3], "Third");
  for (int i = 4; i <= kNoteLines; ++i) EXPECT_EQ(notes[static_cast<std::size_t>(i)], "") << i;
}

TEST(ReadNoteFields, EachItemIsCutTo42Characters) {
  std::string fifty(50, 'x');
  // Leading blanks go before the cut: cutting the first row to 42 first would leave only 40 x's.
  // The quotes in the second row keep both its blanks and its comma, while the bare comma in the
  // third makes two items.
  NoteLines notes = Read("  " + fifty + "\r\n\"   a, b\"\r\nc, d\r\n");
  EXPECT_EQ(notes[1], std::string(42, 'x'));
  EXPECT_EQ(notes[2], "   a, b");
  EXPECT_EQ(notes[3], "c");
  EXPECT_EQ(notes[4], "d");
}

TEST(ReadNoteFields, TenthLineAndNoMoreThanEleven) {
  std::string bytes;
  for (int i = 1; i <= 9; ++i) bytes += "n" + std::to_string(i) + "\r\n";
  bytes += "LIB0042XYZ\r\neleven\r\ntwelve\r\n";
  NoteLines notes = Read(bytes);
  EXPECT_EQ(notes[10], "LIB0042XYZ");
  EXPECT_EQ(notes[11], "eleven");
  EXPECT_EQ(notes[0], "");
}

// In a file with no CR anywhere each LF ends a line, so an empty line keeps
// its place; one CR anywhere makes it a DOS file, where LFs after a line end
// are skipped.
TEST(ReadNoteFields, AnEmptyLineCountsOnlyInAFileWithoutCr) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::array<const char*, 3> lines;
  };
  const Case cases[] = {
      {"Linux file", "abc\n\ndef\n", {"abc", "", "def"}},
      {"DOS file", "abc\r\n\ndef\r\n", {"abc", "def", ""}},
      {"a CR only at the end", "abc\n\ndef\r", {"abc", "def", ""}},
      {"empty lines in a DOS file", "abc\r\n\r\ndef\r\n", {"abc", "", "def"}},
  };
  for (const Case& c : cases) {
    NoteLines notes = Read(c.bytes);
    // Item 0 is not filled from the file, so expected line i is compared with item i + 1.
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(notes[i + 1], c.lines[i]) << c.name;
  }
}

TEST(ReadNoteFields, AFailedReadKeepsWhatTheItemHeld) {
  NoteLines notes{};
  // Read() starts from empty items and could not show this, so the test sets one itself. The file
  // has a single row, so the read for item 2 fails and must leave the old text alone, whereas
  // ReadLogoLines empties the lines it finds no text for.
  notes[2] = "kept";
  text::TextFile file("only\r\n");
  ReadNoteFields(file, notes);
  EXPECT_EQ(notes[1], "only");
  EXPECT_EQ(notes[2], "kept");
}

}  // namespace
}  // namespace vep::disk
