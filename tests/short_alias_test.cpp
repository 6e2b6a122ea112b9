/*
 * Checks the eleven-character names made for the files of one directory. A list of host names is
 * packed and turned into stored names in the same order, then compared as plain strings: eight
 * characters of base, three of extension, blank-padded, with no dot.
 */
#include "media/short_alias.h"

#include <gtest/gtest.h>

namespace vep {
namespace {

pc::HostNames Packed(const std::vector<std::string>& host) {
  pc::HostNames names;
  for (const std::string& name : host) names.Add(name);
  return names;
}

std::vector<std::string> Names(const std::vector<std::string>& host) {
  std::vector<std::string> names;
  for (const pc::ShortName& n : pc::MakeShortNames(Packed(host))) {
    names.emplace_back(n.begin(), n.end());
  }
  return names;
}

TEST(ShortAlias, ValidShortNamesAreUpperCased) {
  EXPECT_EQ(Names({"readme.txt", "ReadMe2.Doc", "A", "x_1-2.c"}),
            (std::vector<std::string>{"README  TXT", "README2 DOC", "A          ", "X_1-2   C  "}));
}

// Blanks and all dots but the last drop out, so my.tar.gz becomes MYTAR~1 with GZ. The two bytes
// of é give one underscore. Cutting text to TEX costs a name its plain form even though NOTES
// fits.
TEST(ShortAlias, LongAndInvalidNamesGetTildeAliasesUniqueInTheirDirectory) {
  EXPECT_EQ(Names({"Long File Name.txt", "LongFileOther.txt", "my.tar.gz", "a+b.c", "name.",
                   "Café.txt", "notes.text"}),
            (std::vector<std::string>{"LONGFI~1TXT", "LONGFI~2TXT", "MYTAR~1 GZ ", "A_B~1   C  ",
                                      "NAME~1     ", "CAF_~1  TXT", "NOTES~1 TEX"}));
}

// Numbering has to know the valid names of the whole directory first; a single pass in order would
// give out LONGFI~1 too early.
TEST(ShortAlias, AnAliasNeverTakesANameThatIsAlreadyThere) {
  // The valid name stands later in the directory, yet keeps its name.
  EXPECT_EQ(Names({"Long File Name.txt", "LONGFI~1.TXT"}),
            (std::vector<std::string>{"LONGFI~2TXT", "LONGFI~1TXT"}));
  // The same name in two cases: the first keeps it.
  EXPECT_EQ(Names({"readme.txt", "README.TXT"}),
            (std::vector<std::string>{"README  TXT", "README~1TXT"}));
}

TEST(ShortAlias, TheBaseShrinksAsTheNumberGrows) {
  std::vector<std::string> host;
  for (int i = 0; i < 12; ++i) host.push_back("Document number " + std::to_string(i) + ".txt");
  const auto names = Names(host);
  EXPECT_EQ(names[0], "DOCUME~1TXT");
  EXPECT_EQ(names[8], "DOCUME~9TXT");
  // The tenth alias needs three characters for ~10, so the base drops from six letters to five and
  // still fills eight.
  EXPECT_EQ(names[9], "DOCUM~10TXT");
  EXPECT_EQ(names[11], "DOCUM~12TXT");
}

TEST(ShortAlias, ThousandsOfSimilarNamesStayUnique) {
  std::vector<std::string> host;
  for (int i = 0; i < 20000; ++i)
    host.push_back("Photo from the trip " + std::to_string(i) + ".jpeg");
  const auto names = pc::MakeShortNames(Packed(host));
  std::set<pc::ShortName> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), host.size());
}

}  // namespace
}  // namespace vep
