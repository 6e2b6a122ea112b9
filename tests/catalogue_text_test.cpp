/*
 * Runs one table of awkward strings through both the CSV and the JSON writer, so that a row states
 * what the two must give for the same text. The JSON results are parsed back with jsoncpp and
 * compared as values, while a few exact strings pin the form of the escapes. JsonBytes, which
 * keeps raw bytes where JsonString replaces them, is checked by decoding its output to code points
 * and comparing these with the input bytes.
 */
#include "app/catalogue_text.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

namespace vep::app {
namespace {

constexpr char kFffd[] = "\uFFFD";

// The string a JSON text holds, as jsoncpp reads it.
std::string JsonRead(const std::string& json) {
  Json::Value value;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::istringstream in("[" + json + "]");
  // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function returning a
  // string does not allow.
  EXPECT_TRUE(Json::parseFromStream(reader, in, &value, &errors)) << errors << json;
  return value[0].asString();
}

struct Case {
  std::string text;
  // Inner quotes are already doubled here; the test adds only the outer pair.
  std::string csv;   // the field between its quotes
  std::string json;  // the string JSON gives back
};

const Case kCases[] = {
    {"README.TXT", "README.TXT", "README.TXT"},
    {"disk \"one\", copy", "disk \"\"one\"\", copy", "disk \"one\", copy"},
    {"M\u00DCLL.DAT", "M\u00DCLL.DAT", "M\u00DCLL.DAT"},
    {"a\\b", "a\\b", "a\\b"},
    // What a spreadsheet would run as a formula is text in csv, and only there.
    {"=1+2.CSV", "'=1+2.CSV", "=1+2.CSV"},
    {"+SUM(1", "'+SUM(1", "+SUM(1"},
    {"-2+3", "'-2+3", "-2+3"},
    {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
    {"\t=1", std::string("'") + kFffd + "=1", "\t=1"},
    {"\r=1", std::string("'") + kFffd + "=1", "\r=1"},
    {"a=1", "a=1", "a=1"},
    // Bytes that are no UTF-8, one U+FFFD each; a U+FFFD of its own stays.
    {"bad\xFFname.img", std::string("bad") + kFffd + "name.img",
     std::string("bad") + kFffd + "name.img"},
    {"cut\xE2\x82", std::string("cut") + kFffd + kFffd, std::string("cut") + kFffd + kFffd},
    {"\xC0\xAF", std::string(kFffd) + kFffd, std::string(kFffd) + kFffd},
    {"\xED\xA0\x80", std::string(kFffd) + kFffd + kFffd, std::string(kFffd) + kFffd + kFffd},
    {kFffd, kFffd, kFffd},
    // Control characters: none in csv, escaped in JSON.
    {"a\x1B[2Jb", std::string("a") + kFffd + "[2Jb", "a\x1B[2Jb"},
    {"line\nend\x7F", std::string("line") + kFffd + "end" + kFffd, "line\nend\x7F"},
    {"c1\xC2\x9B", std::string("c1") + kFffd, "c1\xC2\x9B"},
};

TEST(CatalogueText, CsvFieldsAreUtf8TextThatNoSpreadsheetRuns) {
  for (const Case& c : kCases) EXPECT_EQ(CsvField(c.text), "\"" + c.csv + "\"") << c.text;
}

TEST(CatalogueText, JsonStringsAreUtf8WithEveryControlCharacterEscaped) {
  for (const Case& c : kCases) {
    const std::string json = JsonString(c.text);
    EXPECT_EQ(JsonRead(json), c.json) << json;
    for (const char byte : json) {
      // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below 0x20.
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "a raw control byte in " << json;
    }
  }
  // U+009B is stored as C2 9B, two bytes that the loop above lets through, so only the exact text
  // shows that it is escaped.
  EXPECT_EQ(JsonString("\x1B\xC2\x9B"), "\"\\u001b\\u009b\"");
}

TEST(CatalogueText, JsonBytesGiveEveryByteBackAsACharacterOfItsValue) {
  const std::string bytes = "bad\xFF\x01\"\\\x7F\x80name";
  EXPECT_EQ(JsonBytes(bytes), "\"bad\\u00ff\\u0001\\u0022\\u005c\\u007f\\u0080name\"");
  const std::string read = JsonRead(JsonBytes(bytes));
  std::u32string codes;
  for (std::size_t i = 0; i < read.size();) {
    // The code points go no higher than U+00FF, so each takes one or two bytes of UTF-8. Byte 0xFF
    // comes back as C3 BF: 0xC3 & 0x1F is 3, shifted by 6 it is 0xC0, and with 0x3F it is 0xFF
    // again.
    const auto lead = static_cast<unsigned char>(read[i]);
    const bool two = lead >= 0xC0;
    codes += two ? static_cast<char32_t>((lead & 0x1F) << 6 | (read[i + 1] & 0x3F)) : lead;
    i += two ? 2 : 1;
  }
  // ASSERT, because the loop below uses positions in bytes as indexes into codes.
  ASSERT_EQ(codes.size(), bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_EQ(codes[i], static_cast<unsigned char>(bytes[i])) << i;
  }
}

TEST(CatalogueText, IsUtf8) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("M\u00DCLL \x1B \uFFFD"));
  EXPECT_FALSE(IsUtf8("bad\xFFname"));
  EXPECT_FALSE(IsUtf8("cut\xE2\x82"));
}

}  // namespace
}  // namespace vep::app
