/*
 * Feeds byte strings to the text reader and compares the whole list of fields that comes out.
 * Fields wraps the bytes in a TextFile and calls ReadTextField until it returns no value, so a row
 * checks both the text of each field and where reading stops. The position lives in the TextFile,
 * which is why the calls share one object. Most tests are tables run through Fields; one calls the
 * reader directly to look past the end.
 */
#include "text/text_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vep::text {
namespace {

// Every field the file gives, up to the read that fails.
std::vector<std::string> Fields(std::string_view bytes) {
  TextFile file(bytes);
  std::vector<std::string> fields;
  while (std::optional<std::string> field = ReadTextField(file)) {
    fields.push_back(*field);
    // The cap lies far above the 394 fields of the longest input here, so it cuts no valid result
    // and only turns an endless loop into a failed comparison.
    if (fields.size() > 100000) break;  // a reader that stops moving
  }
  return fields;
}

// One table row, shared by the field and the code page tests. A string built from a plain literal
// stops at its first NUL, so a row with a NUL byte has to give its length.
struct Case {
  std::string name;
  std::string bytes;
  std::vector<std::string> fields;
};

TEST(ReadTextField, FieldsOfATextFile) {
  // Two LFs mean different things by context: "a\n\nb\n" holds an empty field, while LFs straight
  // after a CR LF add nothing. The Ctrl-Z literals are split because b and c are hex digits and
  // would join the \x1A escape. The binary row passes length 6 to keep its NUL, which ends the
  // input after the CR, and expects the five bytes before it.
  const Case cases[] = {
      {"empty file", "", {}},
      {"blanks only", "   ", {}},
      {"one line", "Games\r\n", {"Games"}},
      {"comma splits", "Games, utilities and tools\r\n", {"Games", "utilities and tools"}},
      {"quotes keep commas", "\"Games, utilities\"\r\nnext\r\n", {"Games, utilities", "next"}},
      {"leading blanks skipped, trailing kept", "   abc   \r\n", {"abc   "}},
      {"quotes keep leading blanks", "\"   ab\"\r\n", {"   ab"}},
      {"tab at the start stays", "\tab\r\n", {"\tab"}},
      {"blanks and tabs after the quote, then a comma", "\"ab\" \t , cd\r\n", {"ab", "cd"}},
      {"line end after the quote", "\"ab\"   \r\ncd\r\n", {"ab", "cd"}},
      {"other text after the quote starts a field", "\"ab\"cd\r\n", {"ab", "cd"}},
      {"quote inside a plain field is text", "a\"b\r\n", {"a\"b"}},
      {"an unclosed quote ends at its line end", "\"a\r\nb\"\r\n", {"a", "b\""}},
      {"an unclosed quote ends at a bare LF", "\"a, b\nc\n", {"a, b", "c"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF CR", "a\n\rb\n\r", {"a", "b"}},
      {"LFs after a line end are skipped", "a\r\n\n\nb\r\n", {"a", "b"}},
      {"empty line in a Linux file", "a\n\nb\n", {"a", "", "b"}},
      {"extra LFs in a DOS file are skipped", "a\r\n\n\nb\n", {"a", "b"}},
      {"empty line in a DOS file", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"empty first line", "\r\na\r\n", {"", "a"}},
      {"CR CR gives an empty field", "a\r\rb\r", {"a", "", "b"}},
      {"comma then line end", "a,\r\nb\r\n", {"a", "", "b"}},
      {"two commas", "a,,b\r\n", {"a", "", "b"}},
      {"empty quotes", "\"\"\r\nb\r\n", {"", "b"}},
      {"Ctrl-Z ends the file",
       "a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"Ctrl-Z cuts a field",
       "ab\x1A"
       "cd\r\n",
       {"ab"}},
      {"unterminated last field is kept", "a\r\nlast", {"a", "last"}},
      {"unterminated quoted field is kept", "a\r\n\"last, one", {"a", "last, one"}},
      {"closing quote at the very end", "\"x\"", {"x"}},
      {"comma at the very end", "a,", {"a"}},
      {"blanks after the last line end", "a\r\n   ", {"a"}},
      {"binary bytes are text",
       std::string("\x01\xFF\x80\x00z\r\n", 6),
       {std::string("\x01\xFF\x80\x00z", 5)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.bytes), c.fields) << c.name;
}

// The separator after a full field still belongs to it, so 255 characters and a comma give no
// empty field in between. One character more is left to start the next field. After a cut inside
// quotes the rest is read as a plain field, where the closing quote is ordinary text: hence xy".
TEST(ReadTextField, CutsAFieldAfter255Characters) {
  std::string a255(255, 'a');
  struct Long {
    std::string name;
    std::string bytes;
    std::vector<std::string> fields;
  };
  const Long cases[] = {
      {"exactly 255, then its comma", a255 + ",b\r\n", {a255, "b"}},
      {"256 leaves one for the next field", a255 + "x\r\nb\r\n", {a255, "x", "b"}},
      {"the rest is a field of its own", a255 + "x,y\r\n", {a255, "x", "y"}},
      {"quoted, exactly 255", "\"" + a255 + "\",b\r\n", {a255, "b"}},
      {"quoted, longer: the rest runs to the comma",
       "\"" + a255 + "xy\",b\r\n",
       {a255, "xy\"", "b"}},
  };
  for (const Long& c : cases) EXPECT_EQ(Fields(c.bytes), c.fields) << c.name;
}

TEST(ReadTextField, AHundredThousandCharacterLine) {
  std::string line;
  // The alphabet repeats every 26 characters and 255 is no multiple of 26, so neighbouring pieces
  // start at different letters and a lost or repeated character shows up in the joined text.
  for (int i = 0; i < 100000; ++i) line += static_cast<char>('a' + i % 26);
  std::vector<std::string> fields = Fields(line + "\r\nend\r\n");
  // 100000 / 255 is 392 full fields, which hold 99960 characters. The 40 left over make one more
  // field, and "end" is the last: 394.
  ASSERT_EQ(fields.size(), 100000 / 255 + 2);
  std::string joined;
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
    // Skips the length check for the 40-character remainder, the last piece before "end".
    if (i + 2 < fields.size()) {
      EXPECT_EQ(fields[i].size(), 255u) << i;
    }
    joined += fields[i];
  }
  EXPECT_EQ(joined, line);
  EXPECT_EQ(fields.back(), "end");
}

// The end is lasting: a further call gives no value again, not an empty field or the last text.
TEST(ReadTextField, EveryReadAfterTheEndFails) {
  TextFile file("a\r\n");
  EXPECT_EQ(ReadTextField(file), "a");
  EXPECT_EQ(ReadTextField(file), std::nullopt);
  EXPECT_EQ(ReadTextField(file), std::nullopt);
}

TEST(TextFile, UnicodeTextIsReadAsCodePage437) {
  const Case cases[] = {
      {"block characters", "\"\u2588\u2584\u2580 \u2591\"\r\n", {"\xDB\xDC\xDF \xB0"}},
      {"letters and box lines", "caf\u00E9 \u2500\u2502\n", {"caf\x82 \xC4\xB3"}},
      {"byte order mark dropped", "\xEF\xBB\xBF\u2588\n", {"\xDB"}},
      {"after a byte order mark, no place in the code page", "\xEF\xBB\xBF\u20AC 5\n", {"? 5"}},
      {"after a byte order mark, an invalid byte", "\xEF\xBB\xBF\xDB\u2588\n", {"?\xDB"}},
      // DB B0 is valid UTF-8 too, but for a character the code page lacks.
      {"code page 437 that is valid UTF-8",
       "\xDB\xB0\xDB\xB0 THE LIBRARY\r\n",
       {"\xDB\xB0\xDB\xB0 THE LIBRARY"}},
      {"without a mark, no place in the code page",
       "\u20AC \u2588\n",
       {"\xE2\x82\xAC \xE2\x96\x88"}},
      // The read limit can cut the last character short.
      {"a cut last character", "\u2588\n\xE2\x96", {"\xDB"}},
      {"a cut last character after a mark", "\xEF\xBB\xBF\u2588\n\xF0\x9F", {"\xDB"}},
      {"plain ASCII stays as it is", "abc\r\n", {"abc"}},
      // Not valid UTF-8 as a whole: every byte is a code page 437 character.
      {"code page 437 bytes", "\xDB\xDC\xDF\r\n", {"\xDB\xDC\xDF"}},
      {"mixed, one invalid byte", "\u2588\xDB\r\n", {"\xE2\x96\x88\xDB"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.bytes), c.fields) << c.name;
}

}  // namespace
}  // namespace vep::text
