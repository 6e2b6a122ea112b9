/*
 * Makes the csv and JSON text of one disk at a time from its record and its entries. The entries
 * come through a callback, one by one, and each finished piece goes to put before the next is
 * begun, so the number of entries is not known until the walk ends. That is why both writers keep
 * a flag for whether an entry has come, and settle the empty case and the closing text afterwards.
 * Short names and directories are converted from code page 437 on the way; long names go to the
 * field writers unconverted.
 */
#include "app/catalogue.h"

#include <charconv>
#include <cstdint>
#include <iterator>

#include "app/catalogue_text.h"
#include "base/cp437.h"
#include "catalogue/entry_text.h"

namespace vep::app {

namespace {

const char* Type(const catalogue::Entry& e) { return e.is_directory ? "dir" : "file"; }

const char* EntryStatus(const catalogue::Entry& e) { return e.readable ? "ok" : "unreadable"; }

// JSON takes these words without quotes, as its own literals.
const char* Bool(bool value) { return value ? "true" : "false"; }

// The largest 64-bit value has 20 digits, so 24 characters always suffice and the conversion
// cannot run out of room. to_chars writes no ending zero, hence the append by range.
void AppendNumber(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  out.append(digits, end);
}

// The text of the entries of one directory after another, each directory's
// path made once: "\" for the root, "\GAMES\CHESS" below it.
class EntryFields {
 public:
  // The entry's directory, in UTF-8.
  const std::string& Directory(const catalogue::Entry& e) {
    // Entries of one directory in a row reuse the path made for the first. The test for empty is
    // needed at the very start: a root entry has an empty directory, which equals the still empty
    // cp437_, and would otherwise come out as "" and not "\". Once made, a path is never empty
    // again.
    if (directory_.empty() || e.directory != cp437_) {
      cp437_ = e.directory;
      directory_ = "\\";
      pc::AppendCp437AsUtf8(directory_, cp437_);
    }
    return directory_;
  }
  // The entry's short name, in UTF-8.
  const std::string& Name(const catalogue::Entry& e) {
    // The string is refilled on each call, so the returned reference shows this entry's name only
    // until the next call.
    name_.clear();
    pc::AppendCp437AsUtf8(name_, e.name);
    return name_;
  }

 private:
  std::string cp437_;
  std::string directory_;
  std::string name_;
};

}  // namespace

std::string Utf8FromCp437(std::string_view cp437) {
  std::string text;
  pc::AppendCp437AsUtf8(text, cp437);
  return text;
}

catalogue::ShownEntries ShownBySurvey(const std::vector<SurveyedFile>& found) {
  catalogue::ShownEntries shown;
  for (const SurveyedFile& f : found) shown.Add(f.directory, f.name);
  shown.Sort();
  return shown;
}

std::string CsvHeader() {
  // The names stand in the order CsvRows writes the values: 6 of the disk, 13 of the entry, then 8
  // more of the disk, 27 in all. A column added here needs its value at the same place there, and
  // in the row for a disk without entries.
  return "disk,volume,file_count,directory_count,bytes_free,total_bytes,directory,name,size,date,"
         "time,attributes,type,long_name,on_label,entry_status,date_valid,crc32,sha1,status,serial,"
         "format,cluster_size,image_size,image_crc32,image_md5,image_sha1\n";
}

void CsvRows(const catalogue::DiskRecord& d, const catalogue::EachEntry& entries, const Put& put) {
  // The disk's fields are the same on each of its rows, so they are made once, as the text before
  // and after the entry's fields. This part ends with a comma and tail begins with one; the
  // entry's code therefore writes commas only between its own fields.
  const std::string head = CsvField(d.path) + "," + CsvField(d.volume) + "," +
                           std::to_string(d.file_count) + "," + std::to_string(d.directory_count) +
                           "," + std::to_string(d.free_bytes) + "," +
                           std::to_string(d.total_bytes) + ",";
  // The three image hashes go in without CsvField, so they must hold no comma, quote or line end.
  const std::string tail = "," + CsvField(d.status) + "," + CsvField(d.serial) + "," +
                           CsvField(d.format) + "," + std::to_string(d.cluster_bytes) + "," +
                           std::to_string(d.image_bytes) + "," + d.crc32 + "," + d.md5 + "," +
                           d.sha1 + "\n";
  bool any = false;
  EntryFields fields;
  std::string row;  // made afresh in the same room for each entry
  // The row handed to put is overwritten by the next entry, so put has to use or copy the text
  // before it returns.
  entries([&](const catalogue::Entry& e) {
    any = true;
    row = head;
    AppendCsvField(row, fields.Directory(e));
    row += ',';
    AppendCsvField(row, fields.Name(e));
    row += ',';
    AppendNumber(row, e.size);
    row += ',';
    row += catalogue::DateText(e.date);
    row += ',';
    row += catalogue::TimeText(e.time);
    row += ',';
    row += catalogue::AttributeLetters(e.attributes);
    row += ',';
    row += Type(e);
    row += ',';
    AppendCsvField(row, e.long_name);
    row += ',';
    row += Bool(e.on_label);
    row += ',';
    row += EntryStatus(e);
    row += ',';
    // The date and time are written whether valid or not; this column tells them apart.
    row += Bool(catalogue::DateValid(e.date, e.time));
    row += ',';
    row += e.crc32;
    row += ',';
    row += e.sha1;
    row += tail;
    put(row);
  });
  // The 13 entry fields stay empty, which takes 12 commas between them, so the row keeps its 27
  // columns.
  if (!any) put(head + ",,,,,,,,,,,," + tail);
}

void JsonDisk(const catalogue::DiskRecord& d, const catalogue::EachEntry& entries, bool one_line,
              const Put& put) {
  // A path that is no UTF-8 is given as its bytes as well.
  const std::string bytes = IsUtf8(d.path) ? "" : ", \"path_bytes\": " + JsonBytes(d.path);
  put("{\"disk\": " + JsonString(d.path) + bytes + ", \"status\": " + JsonString(d.status) +
      ", \"volume\": " + JsonString(d.volume) + ", \"serial\": " + JsonString(d.serial) +
      ", \"format\": " + JsonString(d.format) + ", \"cluster_size\": " +
      std::to_string(d.cluster_bytes) + ", \"file_count\": " + std::to_string(d.file_count) +
      ", \"directory_count\": " + std::to_string(d.directory_count) + ", \"bytes_free\": " +
      std::to_string(d.free_bytes) + ", \"total_bytes\": " + std::to_string(d.total_bytes) +
      ", \"image_size\": " + std::to_string(d.image_bytes) +
      ", \"image_crc32\": " + JsonString(d.crc32) + ", \"image_md5\": " + JsonString(d.md5) +
      ", \"image_sha1\": " + JsonString(d.sha1) + ", \"files\": [");
  // Goes before each entry, after the comma if there is one: two entries give "[ {...}, {...}]" on
  // one line, or else each on a new line, indented by two.
  const char* between = one_line ? " " : "\n  ";
  bool first = true;
  EntryFields fields;
  std::string json;  // made afresh in the same room for each entry
  entries([&](const catalogue::Entry& e) {
    // The comma belongs to the entry after it, since no entry can tell whether it is the last.
    json = first ? "" : ",";
    json += between;
    json += "{\"directory\": ";
    AppendJsonString(json, fields.Directory(e));
    json += ", \"name\": ";
    AppendJsonString(json, fields.Name(e));
    json += ", \"long_name\": ";
    AppendJsonString(json, e.long_name);
    json += ", \"type\": \"";
    json += Type(e);
    json += "\", \"size\": ";
    AppendNumber(json, e.size);
    json += ", \"date\": \"";
    json += catalogue::DateText(e.date);
    json += "\", \"time\": \"";
    json += catalogue::TimeText(e.time);
    json += "\", \"attributes\": \"";
    json += catalogue::AttributeLetters(e.attributes);
    json += "\", \"on_label\": ";
    json += Bool(e.on_label);
    json += ", \"status\": \"";
    json += EntryStatus(e);
    json += "\", \"date_valid\": ";
    json += Bool(catalogue::DateValid(e.date, e.time));
    // An empty SHA-1 leaves out both hashes here, where csv keeps its columns.
    if (!e.sha1.empty()) {
      json += ", \"crc32\": \"";
      json += e.crc32;
      json += "\", \"sha1\": \"";
      json += e.sha1;
      json += '"';
    }
    json += '}';
    put(json);
    first = false;
  });
  // The bracket gets a line of its own only after entries on their own lines; an empty list closes
  // at once as "[]".
  put(std::string(first || one_line ? "" : "\n") + "]}\n");
}

}  // namespace vep::app
