/*
 * Checks how the bytes of a logo file become numbered logo lines, and which bytes a run uses.
 * Read() passes a text held in memory through ReadLogoLines, and the tests compare single lines of
 * the result, counted from 1. The built-in logo goes the same way after being matched with its
 * sample file, and LoadLogoFrom is checked to choose between it and the user's bytes.
 */
#include "label/logo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_pc.h"

namespace vep::label {
namespace {

LogoLines Read(std::string_view bytes) {
  LogoLines lines;
  // The lines start out filled, so one that ReadLogoLines neither reads nor empties shows up as
  // "stale" instead of passing for an empty line.
  lines.fill("stale");
  lines[0] = "";  // never used
  text::TextFile file(bytes);
  ReadLogoLines(file, lines);
  return lines;
}

TEST(ReadLogoLines, FiveLinesLeaveTheRestEmpty) {
  LogoLines lines = Read("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
  EXPECT_EQ(lines[1], "one");
  EXPECT_EQ(lines[5], "five");
  for (int i = 6; i <= kLogoLines; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "") << i;
}

TEST(ReadLogoLines, QuotesKeepLeadingBlanksAndCommasSplit) {
  LogoLines lines = Read("\"   \xDB\xDB\"\r\n   \xDB\xDB\r\nab,cd\r\nlast\r\n");
  EXPECT_EQ(lines[1], "   \xDB\xDB");
  EXPECT_EQ(lines[2], "\xDB\xDB");
  EXPECT_EQ(lines[3], "ab");
  EXPECT_EQ(lines[4], "cd");
  EXPECT_EQ(lines[5], "last");
}

TEST(ReadLogoLines, AnUnclosedQuoteTakesOnlyItsOwnLine) {
  LogoLines lines = Read("\"  \xDB THE\r\nLIBRARY\r\nthird\r\n");
  EXPECT_EQ(lines[1], "  \xDB THE");
  EXPECT_EQ(lines[2], "LIBRARY");
  EXPECT_EQ(lines[3], "third");
}

// A logo drawn in a Linux editor keeps its empty lines, so the picture keeps
// its shape; in a file with a CR anywhere LFs after a line end are skipped.
TEST(ReadLogoLines, EmptyLinesKeepTheirPlaceOnlyInAFileWithoutCr) {
  LogoLines linux_file = Read("\xDB\xDB\n\n\xDF\xDF\n");
  EXPECT_EQ(linux_file[1], "\xDB\xDB");
  EXPECT_EQ(linux_file[2], "");
  EXPECT_EQ(linux_file[3], "\xDF\xDF");
  LogoLines dos_file = Read("\xDB\xDB\n\n\xDF\xDF\r\n");
  EXPECT_EQ(dos_file[1], "\xDB\xDB");
  EXPECT_EQ(dos_file[2], "\xDF\xDF");
  EXPECT_EQ(dos_file[3], "");
}

TEST(ReadLogoLines, ReadsOnlyTwentyTwoFields) {
  std::string bytes;
  // 25 rows are offered, three more than are read, so the reader has to stop by its own limit and
  // not at the end of the file.
  for (int i = 1; i <= 25; ++i) bytes += "L" + std::to_string(i) + "\r\n";
  LogoLines lines = Read(bytes);
  EXPECT_EQ(lines[1], "L1");
  EXPECT_EQ(lines[22], "L22");
}

// The logo that ships with the program: it must read as 18 printable lines of
// at most 42 code page 437 characters.
TEST(BuiltInLogo, IsTheSampleFileAndReadsAsAPrintableLogo) {
  // Binary mode keeps the CRs and LFs as they are, which the byte-for-byte comparison needs.
  std::ifstream in(std::string(VEP_SOURCE_DIR) + "/samples/MYLOGO.TXT", std::ios::binary);
  std::stringstream sample;
  sample << in.rdbuf();
  EXPECT_EQ(BuiltInLogo(), sample.str());

  LogoLines lines = Read(BuiltInLogo());
  int blocks = 0;
  for (int i = 1; i <= 18; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    EXPECT_LE(line.size(), 42u) << i;
    for (char c : line) {
      // A plain char may be signed, and the block characters would then be negative and fail the
      // test for 32 and above.
      auto byte = static_cast<std::uint8_t>(c);
      EXPECT_TRUE(byte >= 32 && byte != 127 && byte != '?') << "line " << i << " byte " << +byte;
      // Counts the full, lower half and upper half blocks of code page 437, so that a logo whose
      // drawing was lost in a conversion does not pass as printable text.
      blocks += (byte == 219 || byte == 220 || byte == 223);
    }
  }
  EXPECT_GT(blocks, 100);
  EXPECT_FALSE(lines[1].empty());
  EXPECT_FALSE(lines[18].empty());
}

TEST(LoadLogoFrom, TakesTheUsersFileOrTheBuiltInOne) {
  test::TestPc t;
  vep::Run run(*t.pc, "");
  LoadLogoFrom(run, std::string_view("mine\r\n"));
  EXPECT_EQ(run.logo[1], "mine");
  EXPECT_EQ(run.logo[2], "");

  // The run still holds "mine" from the first load, so this also shows that the second load
  // replaces every line.
  LoadLogoFrom(run, std::nullopt);
  LogoLines built_in = Read(BuiltInLogo());
  EXPECT_EQ(run.logo, built_in);
}

}  // namespace
}  // namespace vep::label
