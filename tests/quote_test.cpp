/*
 * Checks two ways of writing a name for a terminal in shell quoting: QuoteName leaves a plain name
 * bare, while Quote puts quotes round even that. Each case runs one text through both.
 */
#include "base/quote.h"

#include <gtest/gtest.h>

namespace vep {
namespace {

struct Case {
  // Becomes the test's name suffix, so it must be unique and hold no blanks or punctuation.
  const char* name;
  std::string text;
  std::string as_name;  // QuoteName
  std::string quoted;   // Quote
};

class Quoting : public ::testing::TestWithParam<Case> {};

TEST_P(Quoting, EscapesWhatATerminalWouldObey) {
  EXPECT_EQ(pc::QuoteName(GetParam().text), GetParam().as_name);
  EXPECT_EQ(pc::Quote(GetParam().text), GetParam().quoted);
}

// Control bytes and invalid UTF-8 go into $'...' pieces between ordinary quoted ones, as octal or
// short escapes. C2 9B is valid UTF-8 but encodes a control character, so it becomes \302\233,
// while the euro sign passes unchanged. A # needs quotes only at the start.
INSTANTIATE_TEST_SUITE_P(
    Names, Quoting,
    ::testing::Values(
        Case{"Plain", "disk-1.img", "disk-1.img", "'disk-1.img'"},
        Case{"Path", "/dev/fd0", "/dev/fd0", "'/dev/fd0'"}, Case{"Empty", "", "''", "''"},
        Case{"Blank", "my disk.img", "'my disk.img'", "'my disk.img'"},
        Case{"SingleQuote", "it's", "'it'\\''s'", "'it'\\''s'"},
        Case{"TitleAndClear", "disk\x1B]0;pwned\a\x1B[2J.img",
             "'disk'$'\\033'']0;pwned'$'\\a\\033''[2J.img'",
             "'disk'$'\\033'']0;pwned'$'\\a\\033''[2J.img'"},
        Case{"NewlineFirst", "\nx", "$'\\n''x'", "$'\\n''x'"},
        Case{"Utf8", "Disketten-\xC3\xBC\xE2\x82\xAC.img", "Disketten-\xC3\xBC\xE2\x82\xAC.img",
             "'Disketten-\xC3\xBC\xE2\x82\xAC.img'"},
        Case{"C1Csi",
             "a\xC2\x9B"
             "2Jb",
             "'a'$'\\302\\233''2Jb'", "'a'$'\\302\\233''2Jb'"},
        Case{"BrokenUtf8", "a\xFF\xC3", "'a'$'\\377\\303'", "'a'$'\\377\\303'"},
        Case{"Overlong", "\xC0\xAF", "$'\\300\\257'", "$'\\300\\257'"},
        Case{"ArchiveMember", "games.zip#DISK2.IMA", "games.zip#DISK2.IMA",
             "'games.zip#DISK2.IMA'"},
        Case{"HashFirst", "#x", "'#x'", "'#x'"}, Case{"Delete", "\x7F", "$'\\177'", "$'\\177'"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vep
