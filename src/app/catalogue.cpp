#include "app/catalogue.h"

#include <algorithm>
#include <cstdio>

#include "base/cp437.h"
#include "catalogue/entry_text.h"
#include "disk/dos_services.h"

namespace vep::app {

namespace {

// "\" for the root, "\GAMES\CHESS" below it.
std::string DirectoryPath(const std::string& directory) { return "\\" + Utf8FromCp437(directory); }

const char* Type(const catalogue::Entry& e) { return e.is_directory ? "dir" : "file"; }

const char* EntryStatus(const catalogue::Entry& e) { return e.readable ? "ok" : "unreadable"; }

std::string CsvText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

std::string JsonText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

}  // namespace

std::string Utf8FromCp437(std::string_view cp437) {
  std::string text;
  pc::AppendCp437AsUtf8(text, cp437);
  return text;
}

std::string DiskVolume(pc::Dos& dos, char drive) {
  const std::optional<pc::ShortName> label = dos.VolumeLabel(drive == 'B' ? 2 : 1);
  if (!label) return "";
  std::string text(label->begin(), label->end());
  text.erase(text.find_last_not_of(' ') + 1);
  return Utf8FromCp437(text);
}

std::vector<catalogue::Entry> ListedOrder(std::vector<catalogue::Entry> entries, bool sorted) {
  if (!sorted) return entries;
  // Each entry's file list entry is made once, not at every comparison.
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    keyed.emplace_back(disk::MakeFileEntry(entries[i].name, entries[i].size, entries[i].date), i);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<catalogue::Entry> listed;
  listed.reserve(entries.size());
  for (const auto& [entry, i] : keyed) listed.push_back(std::move(entries[i]));
  return listed;
}

catalogue::ShownEntries ShownBySurvey(const std::vector<SurveyedFile>& found) {
  catalogue::ShownEntries shown;
  shown.reserve(found.size());
  for (const SurveyedFile& f : found) shown.insert(catalogue::EntryKey(f.directory, f.name));
  return shown;
}

std::string CsvHeader() {
  return "disk,volume,file_count,directory_count,bytes_free,total_bytes,directory,name,size,date,"
         "time,attributes,type,long_name,on_label,entry_status,date_valid,crc32,sha1,status,serial,"
         "format,cluster_size,image_size,image_crc32,image_md5,image_sha1\n";
}

void CsvRows(const catalogue::DiskCatalogue& catalogue, const Put& put) {
  const catalogue::DiskRecord& d = catalogue.disk;
  const std::string head = CsvText(d.path) + "," + CsvText(d.volume) + "," +
                           std::to_string(d.file_count) + "," + std::to_string(d.directory_count) +
                           "," + std::to_string(d.free_bytes) + "," +
                           std::to_string(d.total_bytes) + ",";
  const std::string tail = "," + CsvText(d.status) + "," + CsvText(d.serial) + "," +
                           CsvText(d.format) + "," + std::to_string(d.cluster_bytes) + "," +
                           std::to_string(d.image_bytes) + "," + d.crc32 + "," + d.md5 + "," +
                           d.sha1 + "\n";
  if (catalogue.entries.empty()) put(head + ",,,,,,,,,,,," + tail);
  for (const catalogue::Entry& e : catalogue.entries) {
    put(head + CsvText(DirectoryPath(e.directory)) + "," + CsvText(Utf8FromCp437(e.name)) + "," +
        std::to_string(e.size) + "," + catalogue::DateText(e.date) + "," +
        catalogue::TimeText(e.time) + "," + catalogue::AttributeLetters(e.attributes) + "," +
        Type(e) + "," + CsvText(e.long_name) + "," + (e.on_label ? "true" : "false") + "," +
        EntryStatus(e) + "," + (catalogue::DateValid(e.date, e.time) ? "true" : "false") + "," +
        e.crc32 + "," + e.sha1 + tail);
  }
}

void JsonDisk(const catalogue::DiskCatalogue& catalogue, bool one_line, const Put& put) {
  const catalogue::DiskRecord& d = catalogue.disk;
  put("{\"disk\": " + JsonText(d.path) + ", \"status\": " + JsonText(d.status) +
      ", \"volume\": " + JsonText(d.volume) + ", \"serial\": " + JsonText(d.serial) +
      ", \"format\": " + JsonText(d.format) + ", \"cluster_size\": " +
      std::to_string(d.cluster_bytes) + ", \"file_count\": " + std::to_string(d.file_count) +
      ", \"directory_count\": " + std::to_string(d.directory_count) + ", \"bytes_free\": " +
      std::to_string(d.free_bytes) + ", \"total_bytes\": " + std::to_string(d.total_bytes) +
      ", \"image_size\": " + std::to_string(d.image_bytes) +
      ", \"image_crc32\": " + JsonText(d.crc32) + ", \"image_md5\": " + JsonText(d.md5) +
      ", \"image_sha1\": " + JsonText(d.sha1) + ", \"files\": [");
  const char* between = one_line ? " " : "\n  ";
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    const catalogue::Entry& e = catalogue.entries[i];
    std::string json =
        std::string(i == 0 ? "" : ",") + between +
        "{\"directory\": " + JsonText(DirectoryPath(e.directory)) +
        ", \"name\": " + JsonText(Utf8FromCp437(e.name)) +
        ", \"long_name\": " + JsonText(e.long_name) + ", \"type\": \"" + Type(e) +
        "\", \"size\": " + std::to_string(e.size) + ", \"date\": \"" + catalogue::DateText(e.date) +
        "\", \"time\": \"" + catalogue::TimeText(e.time) + "\", \"attributes\": \"" +
        catalogue::AttributeLetters(e.attributes) +
        "\", \"on_label\": " + (e.on_label ? "true" : "false") + ", \"status\": \"" +
        EntryStatus(e) +
        "\", \"date_valid\": " + (catalogue::DateValid(e.date, e.time) ? "true" : "false");
    if (!e.sha1.empty()) json += ", \"crc32\": \"" + e.crc32 + "\", \"sha1\": \"" + e.sha1 + "\"";
    put(json + "}");
  }
  put(std::string(catalogue.entries.empty() || one_line ? "" : "\n") + "]}\n");
}

}  // namespace vep::app
