/*
 * Compares the complete text that CsvRows and JsonDisk produce for one made-up disk with literals
 * written out by hand. Disk() and Entries() supply the input, kAll or kNone feeds the entries to
 * the writer through a callback, and Written gathers the output pieces into one string. The
 * expected text is assembled from a head, the entry strings and, for csv, a tail, so the entry
 * tables must stay in the order of Entries(). A changed field there needs the matching change in
 * both the csv and the JSON table.
 */
#include "app/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vep::app {
namespace {

// A disk of every kind of entry a catalogue writes: the root and a deep
// directory, names in code page 437 and long names that need quoting and
// escaping, sizes and dates at their ends, dates that are no dates, every
// attribute, unreadable files, checksums.
catalogue::DiskRecord Disk() {
  catalogue::DiskRecord d;
  d.path = "/disks/M\xC3\xBCll \"one\",=2.img";
  d.status = "damaged";
  d.volume = "GAMES \xE2\x82\xAC";
  d.serial = "1A2B-3C4D";
  d.format = "1.44 MB, 80 x 2 x 18";
  d.cluster_bytes = 512;
  d.total_bytes = 1457664;
  // The ull suffix makes this a 64-bit product, 12884901888. It exceeds both 32 bits and
  // total_bytes, and the expected text still shows it unchanged.
  d.free_bytes = 4294967296ull * 3;
  d.file_count = 5;
  d.directory_count = 2;
  d.image_bytes = 1474560;
  d.crc32 = "0badf00d";
  d.md5 = "d41d8cd98f00b204e9800998ecf8427e";
  d.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
  return d;
}

// Dates and times are packed DOS words: the date holds year minus 1980, month and day in 7, 4 and
// 5 bits, the time hours, minutes and half seconds in 5, 6 and 5. So 0x1A21 is 13, 1, 1 or
// 1993-01-01, and 0x6000 is 12:00:00. Short names and directories are code page 437 bytes, long
// names UTF-8.
std::vector<catalogue::Entry> Entries() {
  auto entry = [](std::string directory, std::string name, std::uint32_t size, std::uint16_t date,
                  std::uint16_t time, std::uint8_t attributes) {
    catalogue::Entry e;
    e.directory = std::move(directory);
    e.name = std::move(name);
    e.size = size;
    e.date = date;
    e.time = time;
    e.attributes = attributes;
    // Bit 0x10 marks a directory and shows up as the type, not as a letter: 0x12 is expected as
    // type dir with attributes H.
    e.is_directory = (attributes & 0x10) != 0;
    return e;
  };
  std::vector<catalogue::Entry> entries;
  entries.push_back(entry("", "IO.SYS", 40774, 0x1A21, 0x6000, 0x27));
  entries.back().on_label = false;
  entries.push_back(entry("", "README.TXT", 0, 0x0021, 0x0000, 0x20));
  entries.back().on_label = true;
  // The quotes, the backslash and the control byte 0x1B each need their own treatment. Csv doubles
  // the quotes and puts a replacement character for 0x1B, while JSON escapes all three.
  entries.back().long_name = "Read me \"first\", then \\ the rest\x1B.txt";
  // The highest valid stamp: 0xFF9F is year 127, month 12, day 31, and 0xBF7D is 23:59 with 29
  // half-second units, hence 58 seconds.
  entries.push_back(entry("", "GAMES", 0, 0xFF9F, 0xBF7D, 0x10));
  entries.back().on_label = true;
  // Month 13, day 0 and hour 25 are expected as they stand, 1980-13-00 and 25:00:00, with only the
  // validity field turning false. The size is the largest a 32-bit field holds.
  entries.push_back(entry("GAMES", "M\x9ALL.DAT", 4294967295u, 0x01A0, 0xC800, 0x01));
  entries.back().readable = false;
  // September 31 and second 60 look plausible field by field but make no real date. The leading =
  // matters to csv alone, which puts an apostrophe before both names.
  entries.push_back(entry("GAMES", "=CMD.BAT", 17, 0x2D3F, 0x7BBE, 0x06));
  entries.back().long_name = "=cmd \xC3\xA9t\xC3\xA9.bat";
  entries.back().crc32 = "cbf43926";
  entries.back().sha1 = "f7c3bc1d808e04732adf679965ccc34ca7ae3441";
  entries.push_back(entry("GAMES", "SUB\xE1", 0, 0x3A7F, 0x0001, 0x12));
  entries.push_back(entry("GAMES\\SUB\xE1", "LAST.", 1, 0x0000, 0xFFFF, 0x00));
  return entries;
}

// one_line only affects JSON. The writer may cut its output into pieces of whatever size, since
// only the joined text is compared, but it must have passed on everything before it returns.
std::string Written(const catalogue::EachEntry& each, bool csv, bool one_line) {
  std::string text;
  const Put put = [&](const std::string& piece) { text += piece; };
  if (csv) {
    CsvRows(Disk(), each, put);
  } else {
    JsonDisk(Disk(), each, one_line, put);
  }
  return text;
}

// Entries() is built afresh on each walk and destroyed at its end, so a reference handed to take
// must not be kept beyond the walk.
const catalogue::EachEntry kAll = [](const std::function<void(const catalogue::Entry&)>& take) {
  for (const catalogue::Entry& e : Entries()) take(e);
};
const catalogue::EachEntry kNone = [](const std::function<void(const catalogue::Entry&)>&) {};

// Each csv line: the disk's fields, the entry's, the disk's others.
constexpr char kCsvHead[] = R"("/disks/Müll ""one"",=2.img","GAMES €",5,2,12884901888,1457664,)";
// Begins with a comma just as kCsvHead ends with one, so the strings in kCsvEntries carry no outer
// commas.
constexpr char kCsvTail[] =
    R"(,"damaged","1A2B-3C4D","1.44 MB, 80 x 2 x 18",512,1474560,0badf00d,d41d8cd98f00b204e9800998ecf8427e,da39a3ee5e6b4b0d3255bfef95601890afd80709)"
    "\n";
// Each row ends with the crc32 and sha1 fields, which stay empty when the entry has no checksum,
// so the column count is constant.
const char* const kCsvEntries[] = {
    R"("\","IO.SYS",40774,1993-01-01,12:00:00,RHSA,file,"",false,ok,true,,)",
    R"("\","README.TXT",0,1980-01-01,00:00:00,A,file,"Read me ""first"", then \ the rest�.txt",true,ok,true,,)",
    R"("\","GAMES",0,2107-12-31,23:59:58,,dir,"",true,ok,true,,)",
    R"("\GAMES","MÜLL.DAT",4294967295,1980-13-00,25:00:00,R,file,"",false,unreadable,false,,)",
    R"("\GAMES","'=CMD.BAT",17,2002-09-31,15:29:60,HS,file,"'=cmd été.bat",false,ok,false,cbf43926,f7c3bc1d808e04732adf679965ccc34ca7ae3441)",
    R"("\GAMES","SUBß",0,2009-03-31,00:00:02,H,dir,"",false,ok,true,,)",
    R"("\GAMES\SUBß","LAST.",1,1980-00-00,31:63:62,,file,"",false,ok,false,,)",
};

TEST(CatalogueRows, CsvGivesEachEntryWithTheDisksFieldsAsWritten) {
  std::string expected;
  for (const char* entry : kCsvEntries) expected += kCsvHead + std::string(entry) + kCsvTail;
  EXPECT_EQ(Written(kAll, true, false), expected);
  // A disk without entries still gets one row. Twelve commas stand for the thirteen empty entry
  // fields, which keeps the disk's trailing fields in their columns.
  EXPECT_EQ(Written(kNone, true, false), kCsvHead + std::string(",,,,,,,,,,,,") + kCsvTail);
}

// Leaves the files array open; the test adds the entries and the closing brackets.
constexpr char kJsonHead[] =
    R"({"disk": "/disks/Müll \"one\",=2.img", "status": "damaged", "volume": "GAMES €", )"
    R"("serial": "1A2B-3C4D", "format": "1.44 MB, 80 x 2 x 18", "cluster_size": 512, )"
    R"("file_count": 5, "directory_count": 2, "bytes_free": 12884901888, )"
    R"("total_bytes": 1457664, "image_size": 1474560, "image_crc32": "0badf00d", )"
    R"("image_md5": "d41d8cd98f00b204e9800998ecf8427e", )"
    R"("image_sha1": "da39a3ee5e6b4b0d3255bfef95601890afd80709", "files": [)";
const char* const kJsonEntries[] = {
    R"({"directory": "\\", "name": "IO.SYS", "long_name": "", "type": "file", "size": 40774, "date": "1993-01-01", "time": "12:00:00", "attributes": "RHSA", "on_label": false, "status": "ok", "date_valid": true})",
    R"({"directory": "\\", "name": "README.TXT", "long_name": "Read me \"first\", then \\ the rest\u001b.txt", "type": "file", "size": 0, "date": "1980-01-01", "time": "00:00:00", "attributes": "A", "on_label": true, "status": "ok", "date_valid": true})",
    R"({"directory": "\\", "name": "GAMES", "long_name": "", "type": "dir", "size": 0, "date": "2107-12-31", "time": "23:59:58", "attributes": "", "on_label": true, "status": "ok", "date_valid": true})",
    R"({"directory": "\\GAMES", "name": "MÜLL.DAT", "long_name": "", "type": "file", "size": 4294967295, "date": "1980-13-00", "time": "25:00:00", "attributes": "R", "on_label": false, "status": "unreadable", "date_valid": false})",
    R"({"directory": "\\GAMES", "name": "=CMD.BAT", "long_name": "=cmd été.bat", "type": "file", "size": 17, "date": "2002-09-31", "time": "15:29:60", "attributes": "HS", "on_label": false, "status": "ok", "date_valid": false, "crc32": "cbf43926", "sha1": "f7c3bc1d808e04732adf679965ccc34ca7ae3441"})",
    R"({"directory": "\\GAMES", "name": "SUBß", "long_name": "", "type": "dir", "size": 0, "date": "2009-03-31", "time": "00:00:02", "attributes": "H", "on_label": false, "status": "ok", "date_valid": true})",
    R"({"directory": "\\GAMES\\SUBß", "name": "LAST.", "long_name": "", "type": "file", "size": 1, "date": "1980-00-00", "time": "31:63:62", "attributes": "", "on_label": false, "status": "ok", "date_valid": false})",
};

TEST(CatalogueRows, JsonGivesTheDiskThenEachEntryAsWritten) {
  std::string lines = kJsonHead;
  std::string one_line = kJsonHead;
  for (const char* entry : kJsonEntries) {
    // Compares pointers, not text, which is enough because entry is copied from the same array.
    const bool first = entry == kJsonEntries[0];
    lines += (first ? "\n  " : ",\n  ") + std::string(entry);
    one_line += (first ? " " : ", ") + std::string(entry);
  }
  EXPECT_EQ(Written(kAll, false, false), lines + "\n]}\n");
  EXPECT_EQ(Written(kAll, false, true), one_line + "]}\n");
  // With no entries both layouts give the same text, "files": []}, because the line break before
  // the closing bracket appears only after an entry.
  EXPECT_EQ(Written(kNone, false, false), kJsonHead + std::string("]}\n"));
  EXPECT_EQ(Written(kNone, false, true), kJsonHead + std::string("]}\n"));
}

}  // namespace
}  // namespace vep::app
