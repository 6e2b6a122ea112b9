#include "app/catalogue.h"

#include <cstdio>

#include "app/catalogue_text.h"
#include "base/cp437.h"
#include "catalogue/entry_text.h"

namespace vep::app {

namespace {

// "\" for the root, "\GAMES\CHESS" below it.
std::string DirectoryPath(const std::string& directory) { return "\\" + Utf8FromCp437(directory); }

const char* Type(const catalogue::Entry& e) { return e.is_directory ? "dir" : "file"; }

const char* EntryStatus(const catalogue::Entry& e) { return e.readable ? "ok" : "unreadable"; }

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
  return "disk,volume,file_count,directory_count,bytes_free,total_bytes,directory,name,size,date,"
         "time,attributes,type,long_name,on_label,entry_status,date_valid,crc32,sha1,status,serial,"
         "format,cluster_size,image_size,image_crc32,image_md5,image_sha1\n";
}

void CsvRows(const catalogue::DiskRecord& d, const catalogue::EachEntry& entries, const Put& put) {
  const std::string head = CsvField(d.path) + "," + CsvField(d.volume) + "," +
                           std::to_string(d.file_count) + "," + std::to_string(d.directory_count) +
                           "," + std::to_string(d.free_bytes) + "," +
                           std::to_string(d.total_bytes) + ",";
  const std::string tail = "," + CsvField(d.status) + "," + CsvField(d.serial) + "," +
                           CsvField(d.format) + "," + std::to_string(d.cluster_bytes) + "," +
                           std::to_string(d.image_bytes) + "," + d.crc32 + "," + d.md5 + "," +
                           d.sha1 + "\n";
  bool any = false;
  entries([&](const catalogue::Entry& e) {
    any = true;
    put(head + CsvField(DirectoryPath(e.directory)) + "," + CsvField(Utf8FromCp437(e.name)) + "," +
        std::to_string(e.size) + "," + catalogue::DateText(e.date) + "," +
        catalogue::TimeText(e.time) + "," + catalogue::AttributeLetters(e.attributes) + "," +
        Type(e) + "," + CsvField(e.long_name) + "," + (e.on_label ? "true" : "false") + "," +
        EntryStatus(e) + "," + (catalogue::DateValid(e.date, e.time) ? "true" : "false") + "," +
        e.crc32 + "," + e.sha1 + tail);
  });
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
  const char* between = one_line ? " " : "\n  ";
  bool first = true;
  entries([&](const catalogue::Entry& e) {
    std::string json =
        std::string(first ? "" : ",") + between +
        "{\"directory\": " + JsonString(DirectoryPath(e.directory)) +
        ", \"name\": " + JsonString(Utf8FromCp437(e.name)) +
        ", \"long_name\": " + JsonString(e.long_name) + ", \"type\": \"" + Type(e) +
        "\", \"size\": " + std::to_string(e.size) + ", \"date\": \"" + catalogue::DateText(e.date) +
        "\", \"time\": \"" + catalogue::TimeText(e.time) + "\", \"attributes\": \"" +
        catalogue::AttributeLetters(e.attributes) +
        "\", \"on_label\": " + (e.on_label ? "true" : "false") + ", \"status\": \"" +
        EntryStatus(e) +
        "\", \"date_valid\": " + (catalogue::DateValid(e.date, e.time) ? "true" : "false");
    if (!e.sha1.empty()) json += ", \"crc32\": \"" + e.crc32 + "\", \"sha1\": \"" + e.sha1 + "\"";
    put(json + "}");
    first = false;
  });
  put(std::string(first || one_line ? "" : "\n") + "]}\n");
}

}  // namespace vep::app
