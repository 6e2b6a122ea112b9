#include "app/catalogue.h"

#include <algorithm>
#include <cstdio>

#include "app/catalogue_text.h"
#include "disk/dos_services.h"
#include "base/cp437.h"

namespace vep::app {

namespace {

// "\" for the root, "\GAMES\CHESS" below it.
std::string DirectoryPath(const SurveyedFile& file) { return "\\" + Utf8FromCp437(file.directory); }

std::string Date(std::uint16_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1980 + (date >> 9), date >> 5 & 0x0F,
                date & 0x1F);
  return text;
}

std::string Time(std::uint16_t time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time >> 11, time >> 5 & 0x3F,
                (time & 0x1F) * 2);
  return text;
}

// R read-only, H hidden, S system, A archive, in that order.
std::string Attributes(std::uint8_t attributes) {
  std::string letters;
  if (attributes & pc::attr::kReadOnly) letters += 'R';
  if (attributes & pc::attr::kHidden) letters += 'H';
  if (attributes & pc::attr::kSystem) letters += 'S';
  if (attributes & pc::attr::kArchive) letters += 'A';
  return letters;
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

std::vector<SurveyedFile> ListedOrder(std::vector<SurveyedFile> files, bool sorted) {
  if (!sorted) return files;
  // Each file's entry is made once, not at every comparison.
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    keyed.emplace_back(disk::MakeFileEntry(files[i].name, files[i].size, files[i].date), i);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SurveyedFile> listed;
  listed.reserve(files.size());
  for (const auto& [entry, i] : keyed) listed.push_back(std::move(files[i]));
  return listed;
}

std::string CsvHeader() {
  return "disk,volume,file_count,directory_count,bytes_free,total_bytes,directory,name,size,date,"
         "time,attributes\n";
}

std::string CsvRows(const std::string& disk, const std::string& volume,
                    const std::vector<SurveyedFile>& files, const SurveyResult& result) {
  const std::string head =
      CsvField(disk) + "," + CsvField(volume) + "," + std::to_string(result.file_count) + "," +
      std::to_string(result.directory_count) + "," + std::to_string(result.space.BytesFree()) +
      "," + std::to_string(result.space.TotalBytes()) + ",";
  if (files.empty()) return head + ",,,,,\n";
  std::string rows;
  for (const SurveyedFile& f : files) {
    rows += head + CsvField(DirectoryPath(f)) + "," + CsvField(Utf8FromCp437(f.name)) + "," +
            std::to_string(f.size) + "," + Date(f.date) + "," + Time(f.time) + "," +
            Attributes(f.attributes) + "\n";
  }
  return rows;
}

std::string JsonDisk(const std::string& disk, const std::string& volume,
                     const std::vector<SurveyedFile>& files, const SurveyResult& result) {
  // A path that is no UTF-8 is given as its bytes as well.
  const std::string bytes = IsUtf8(disk) ? "" : ", \"path_bytes\": " + JsonBytes(disk);
  std::string json =
      "{\"disk\": " + JsonString(disk) + bytes + ", \"volume\": " + JsonString(volume) +
      ", \"file_count\": " + std::to_string(result.file_count) +
      ", \"directory_count\": " + std::to_string(result.directory_count) +
      ", \"bytes_free\": " + std::to_string(result.space.BytesFree()) +
      ", \"total_bytes\": " + std::to_string(result.space.TotalBytes()) + ", \"files\": [";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const SurveyedFile& f = files[i];
    json += std::string(i == 0 ? "" : ",") + "\n  {\"directory\": " + JsonString(DirectoryPath(f)) +
            ", \"name\": " + JsonString(Utf8FromCp437(f.name)) +
            ", \"size\": " + std::to_string(f.size) + ", \"date\": \"" + Date(f.date) +
            "\", \"time\": \"" + Time(f.time) + "\", \"attributes\": \"" +
            Attributes(f.attributes) + "\"}";
  }
  return json + (files.empty() ? "" : "\n") + "]}\n";
}

}  // namespace vep::app
