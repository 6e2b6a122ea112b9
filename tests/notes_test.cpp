/*
 * Reads note text held in memory and checks the split at lines and commas, the cut at 42
 * characters and the limit of eleven items.
 */
#include "disk/notes.h"

#include <gtest/gtest.h>

namespace vep::disk {
namespace {

NoteLines Read(std::string_view bytes) {
  // ReadNoteFields leaves items without a field alone, so the empty ones the tests find come from
  // here.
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
  // The leading blanks go before the cut, so 42 x's remain of the 50.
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

TEST(ReadNoteFields, AFailedReadKeepsWhatTheItemHeld) {
  NoteLines notes{};
  notes[2] = "kept";
  // One field only: the read for item 2 fails.
  text::TextFile file("only\r\n");
  ReadNoteFields(file, notes);
  EXPECT_EQ(notes[1], "only");
  EXPECT_EQ(notes[2], "kept");
}

}  // namespace
}  // namespace vep::disk
