#include "ui/toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_run.h"

namespace vep {
namespace {

using pc::scan::kDown;
using pc::scan::kEnd;
using pc::scan::kHome;
using pc::scan::kUp;

class PickFromMenuTest : public ::testing::Test {
 protected:
  PickFromMenuTest() {
    r.run.entry.FieldFg = 8;
    r.run.entry.FieldBg = 7;
    r.run.entry.MenuWidth = 4;
    r.run.screen().Locate(3, 10);
  }
  int Pick(std::span<const std::string> items) {
    // The menu draws at the cursor, so the cursor is put back before each call to keep the
    // expected positions valid.
    r.run.screen().Locate(3, 10);
    // A start value that is not an item of the two-item menu, which shows that the old choice is
    // not used.
    int choice = 3;
    ui::PickFromMenu(r.run, items, choice);
    return choice;
  }
  test::TestRun r;
  // Element 0 is not shown, so item numbers equal indexes. The empty strings at the end do not
  // count, which leaves two items.
  const std::array<std::string, 5> two_items = {"unused", "A", "B", "", ""};
};

TEST_F(PickFromMenuTest, ShowsItemsUpToTheLastNonEmptyOneAndNavigatesAround) {
  struct Case {
    std::vector<std::uint8_t> scans;
    int expected;
  } cases[] = {
      {{}, 1},  // starts on item 1 whatever choice held
      {{kUp}, 2}, {{kDown, kDown}, 1}, {{kEnd}, 2}, {{kEnd, kHome}, 1},
  };
  for (const Case& c : cases) {
    for (auto s : c.scans) r.keys().Ext(s);
    r.keys().Enter();
    EXPECT_EQ(Pick(two_items), c.expected);
  }
  EXPECT_EQ(r.t.Text(3, 10, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(r.t.Text(6, 10, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");  // two items, then the bottom
}

TEST_F(PickFromMenuTest, EscReturnsZeroAndDigitsDoNothing) {
  // If a digit picked an item, the result would be 2 and the Esc would stay unread.
  r.keys().Type("2").Esc();
  EXPECT_EQ(Pick(two_items), 0);
}

TEST_F(PickFromMenuTest, HighlightSwapsTheColoursAndStaysOnTheChoice) {
  r.keys().Ext(kDown).Enter();
  EXPECT_EQ(Pick(two_items), 2);
  EXPECT_EQ(r.t.Text(5, 11, 4), "B   ");
  EXPECT_EQ(r.t.Attr(5, 11), 0x07);  // 7 on 8 shows as 7 on 0
  EXPECT_EQ(r.t.Attr(4, 11), 0x78);  // item 1 back in 8 on 7
  EXPECT_EQ(r.run.screen().Fg(), 8);
}

TEST_F(PickFromMenuTest, LongItemIsCutAndTheBorderStays) {
  const std::array<std::string, 2> items = {"", "ABCDEFG"};
  r.keys().Enter();
  Pick(items);
  EXPECT_EQ(r.t.Text(4, 10, 6),
            "\xBA"
            "ABCD\xBA");
}

TEST_F(PickFromMenuTest, NoColoursMeansWhiteOnBlack) {
  // Replaces the 8 on 7 that the fixture set; the menu writes its fallback colour back into the
  // entry record.
  r.run.entry.FieldFg = 0;
  r.run.entry.FieldBg = 0;
  r.keys().Enter();
  Pick(two_items);
  EXPECT_EQ(r.run.entry.FieldFg, 7);
  EXPECT_EQ(r.t.Attr(3, 10), 0x07);
}

TEST(DrawDoubleBox, FrameOnlyAndResumeOnTheBottomLine) {
  test::TestRun r;
  // Placed inside the coming box to show that the frame leaves the interior untouched.
  r.run.screen().Locate(6, 6);
  r.run.screen().Print("x");
  r.run.entry.BoxTop = 5;
  r.run.entry.BoxLeft = 5;
  // Unlike the menu width, these sizes include the border: height 3 from row 5 ends on row 7, and
  // height 2 from row 10 ends on row 11 with no row between.
  r.run.entry.BoxWidth = 4;
  r.run.entry.BoxHeight = 3;
  ui::DrawDoubleBox(r.run);
  EXPECT_EQ(r.t.Text(5, 5, 4), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(r.t.Text(6, 5, 4), "\xBAx \xBA");
  EXPECT_EQ(r.t.Text(7, 5, 4), "\xC8\xCD\xCD\xBC");
  EXPECT_EQ(r.run.entry.ResumeRow, 7);
  EXPECT_EQ(r.run.entry.ResumeColumn, 5);
  r.run.entry.BoxHeight = 2;
  r.run.entry.BoxTop = 10;
  ui::DrawDoubleBox(r.run);
  EXPECT_EQ(r.t.Text(11, 5, 4), "\xC8\xCD\xCD\xBC");
}

// A file list entry holding text, filled with blanks as the survey's are.
FileEntry Entry(std::string_view text) {
  FileEntry entry;
  entry.fill(' ');
  std::copy(text.begin(), text.end(), entry.begin());
  return entry;
}

std::vector<FileEntry> Entries(const std::vector<std::string>& texts) {
  std::vector<FileEntry> entries;
  for (const std::string& text : texts) entries.push_back(Entry(text));
  return entries;
}

TEST(Sort, BytesOrderPrefixFirstFromTheFirstElement) {
  std::array<FileEntry, 6> a = {Entry("b"), Entry("B"),  FileEntry{},
                                Entry("a"), Entry("AB"), Entry("A")};
  ui::Sort(a, 0, 5);
  EXPECT_EQ(a, (std::array<FileEntry, 6>{FileEntry{}, Entry("A"), Entry("AB"), Entry("B"),
                                         Entry("a"), Entry("b")}));
  std::array<FileEntry, 2> one = {Entry("z"), Entry("a")};
  ui::Sort(one, 0, 0);
  EXPECT_EQ(one[0], Entry("z"));
  std::array<FileEntry, 3> high = {Entry("x"), Entry("\xE9"), Entry("z")};  // unsigned bytes
  ui::Sort(high, 0, 2);
  EXPECT_EQ(high[2], Entry("\xE9"));
}

// Entries alike in their first bytes, NUL bytes and bytes above 127 sort as
// their texts compare, wherever they stand.
TEST(Sort, EntriesAlikeInTheirFirstBytesSortAsWholeTexts) {
  using namespace std::string_literals;
  std::vector<std::string> texts = {"ABCDEFGHb",
                                    "ABCDEFGHa",
                                    "ABCDEFGH",
                                    "ABCDEFG",
                                    "ABCDEFG\0"s,
                                    "ABCDEFG\0\0"s,
                                    "ABCDEFGH\xE9",
                                    "",
                                    "\xFF",
                                    "B",
                                    "ABCDEFGHa",
                                    "A\xE9XYZWVU",
                                    "ABCDEFGI",
                                    std::string(31, 'Q') + "R",
                                    std::string(32, 'Q')};
  auto as_texts = [](const std::vector<FileEntry>& entries) {
    std::vector<std::string> out;
    for (const FileEntry& entry : entries) out.emplace_back(EntryText(entry));
    return out;
  };
  std::vector<std::string> expected = as_texts(Entries(texts));
  std::sort(expected.begin(), expected.end());
  std::vector<FileEntry> sorted = Entries(texts);
  ui::Sort(sorted, 0, static_cast<int>(sorted.size()) - 1);
  EXPECT_EQ(as_texts(sorted), expected);
  ui::Sort(sorted, 0, static_cast<int>(sorted.size()) - 1);
  EXPECT_EQ(as_texts(sorted), expected) << "a sorted list stays as it is";

  // A shuffled list of entries: many cycles of moves, none lost.
  texts.clear();
  for (int i = 0; i < 300; ++i)
    texts.push_back("F" + std::to_string(i * 7919 % 1009) + ".TXT  entry");
  std::vector<FileEntry> files = Entries(texts);
  expected = as_texts(files);
  std::sort(expected.begin(), expected.end());
  ui::Sort(files, 0, static_cast<int>(files.size()) - 1);
  EXPECT_EQ(as_texts(files), expected);

  std::vector<FileEntry> tail = Entries({"z", "y", "x", "b", "a"});
  ui::Sort(tail, 2, 2);
  EXPECT_EQ(tail, Entries({"z", "y", "a", "b", "x"}));
}

class BlockTest : public ::testing::Test {
 protected:
  BlockTest() {
    for (int c = 1; c <= 80; ++c) {
      r.run.screen().At(3, c) =
          pc::Cell{static_cast<std::uint8_t>('0' + c % 10), static_cast<std::uint8_t>(c)};
    }
  }
  test::TestRun r;
};

TEST_F(BlockTest, RScrollShiftsRightBlanksKeepAttributesAndOverwritesPastTheBlock) {
  ui::RScroll(r.run, 3, 11, 3, 70, 1);
  EXPECT_EQ(r.t.Text(3, 10, 3), "0 1");
  EXPECT_EQ(r.t.Attr(3, 11), 11);       // the blank keeps its attribute
  EXPECT_EQ(r.t.Text(3, 71, 2), "02");  // column 71 overwritten by old 70
  EXPECT_EQ(r.t.Attr(3, 71), 70);
}

TEST_F(BlockTest, LScrollShiftsLeft) {
  // Columns 33 to 71 move to 31 to 69, over two columns left of the block. Columns 70 and 71
  // become blank, and 72 is untouched.
  ui::LScroll(r.run, 3, 33, 3, 71, 2);
  EXPECT_EQ(r.t.Text(3, 31, 2), "34");
  EXPECT_EQ(r.t.Text(3, 69, 4), "1  2");
  EXPECT_EQ(r.t.Attr(3, 71), 71);
  EXPECT_EQ(r.t.Text(3, 72, 1), "2");
}

TEST_F(BlockTest, SaveRestoreAndPaint) {
  ScreenBuffer saved{};
  // Saved before the painting, so the restore must bring back attribute 5 as well as the text.
  ui::ScrnSave(r.run, 1, 1, 25, 80, saved);
  ui::PaintBox(r.run, 3, 5, 3, 6, 0x4E);
  EXPECT_EQ(r.t.Attr(3, 5), 0x4E);
  EXPECT_EQ(r.t.Text(3, 5, 2), "56");
  r.run.screen().Cls();
  ui::ScrnRest(r.run, 1, 1, 25, 80, saved);
  EXPECT_EQ(r.t.Text(3, 1, 3), "123");
  EXPECT_EQ(r.t.Attr(3, 5), 5);
}

TEST(WaitAnyKey, OnlyEscChangesEntryExit) {
  test::TestRun r;
  // Both keys are queued at once and each wait takes one, so the first call sees x and the second
  // Esc.
  r.keys().Type("x").Esc();
  ui::WaitAnyKey(r.run);
  EXPECT_EQ(r.run.entry.EntryExit, Exit::Accept);
  ui::WaitAnyKey(r.run);
  EXPECT_EQ(r.run.entry.EntryExit, Exit::Escape);
}

}  // namespace
}  // namespace vep
