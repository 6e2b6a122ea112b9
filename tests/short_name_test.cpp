/*
 * Checks how typed names and patterns become eleven-character stored names, and how those are
 * matched, displayed and judged addressable. A pattern goes through ToShortName first, and its
 * result is compared with a directory name position by position, so the blanks that pad both
 * fields take part in the match.
 */
#include "media/short_name.h"

#include <gtest/gtest.h>

namespace vep {
namespace {

// The array reference takes only a literal of eleven characters plus its terminating null, so a
// miscounted name passed directly does not compile. The null is not copied.
pc::ShortName Stored(const char (&eleven)[12]) {
  pc::ShortName name;
  std::copy(eleven, eleven + 11, name.begin());
  return name;
}

TEST(ShortName, PatternsTakeTheStoredForm) {
  struct Case {
    const char* text;
    const char* stored;
  };
  const Case cases[] = {
      {"*.*", "???????????"},
      {"*", "????????   "},
      {"readme.txt", "README  TXT"},
      {"Thisdisk.txt", "THISDISKTXT"},
      {"R*.T?T", "R???????T?T"},
      {"AB*CD.X*Y", "AB??????X??"},
      {"LONGFILENAME.TEXT", "LONGFILETEX"},
      {"NOEXT", "NOEXT      "},
      {".", ".          "},
      {"..", "..         "},
      {"", "           "},
      {"A.", "A          "},
  };
  for (const Case& c : cases) {
    const auto name = pc::ToShortName(c.text);
    ASSERT_TRUE(name) << c.text;
    EXPECT_EQ(std::string(name->begin(), name->end()), c.stored) << c.text;
  }
  EXPECT_FALSE(pc::ToShortName("A.B.C"));
}

TEST(ShortName, WildcardsMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char stored[12];
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README  TXT", true},          {"*.*", "NOEXT      ", true},
      {"*.*", ".          ", true},          {"*", "NOEXT      ", true},
      {"*", "README  TXT", false},           {"*.TXT", "README  TXT", true},
      {"*.TXT", "README  DOC", false},       {"?EADME.*", "README  TXT", true},
      {"README.T?", "README  TXT", false},   {"README.T??", "README  TX ", true},
      {"thisdisk.txt", "THISDISKTXT", true}, {"A*.*", "B       TXT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::NameMatches(*pc::ToShortName(c.pattern), Stored(c.stored)), c.matches)
        << c.pattern << " against " << c.stored;
  }
}

TEST(ShortName, DisplayNamesHaveTheirDotOnlyWithAnExtension) {
  EXPECT_EQ(pc::DisplayName(Stored("README  TXT")), "README.TXT");
  EXPECT_EQ(pc::DisplayName(Stored("NOEXT      ")), "NOEXT");
  EXPECT_EQ(pc::DisplayName(Stored("ABCDEFGHIJK")), "ABCDEFGH.IJK");
  EXPECT_EQ(pc::DisplayName(Stored("..         ")), "..");
}

// A blank inside a name is allowed. Lower case is not, since typed text is upper-cased and could
// never equal it.
TEST(ShortName, OnlyNamesAPathCanGiveAreAddressable) {
  EXPECT_TRUE(pc::Addressable(Stored("GAMES      ")));
  EXPECT_TRUE(pc::Addressable(Stored("A B     TXT")));
  EXPECT_FALSE(pc::Addressable(Stored("           ")));
  EXPECT_FALSE(pc::Addressable(Stored("games      ")));
  EXPECT_FALSE(pc::Addressable(Stored("A?B        ")));
  EXPECT_FALSE(pc::Addressable(Stored("A\\B        ")));
  EXPECT_FALSE(pc::Addressable(Stored("A.B     TXT")));
  EXPECT_FALSE(pc::Addressable(Stored("A:         ")));
}

}  // namespace
}  // namespace vep
