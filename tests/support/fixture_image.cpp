#include "support/fixture_image.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

namespace vep::test {

namespace {

std::string Parent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Target(const std::string& image, const std::string& path) {
  return "-i " + Quote(image) + " " + Quote("::/" + path);
}

// Copies a run of files that share a directory with one mcopy call, in order.
void CopyFiles(const std::string& image, const std::string& stage,
               const std::vector<const FixtureItem*>& files) {
  if (files.empty()) return;
  static int batch = 0;
  const std::string dir = stage + "/" + std::to_string(batch++);
  std::filesystem::create_directory(dir);
  std::string command = "mcopy -m -i " + Quote(image);
  for (const FixtureItem* f : files) {
    const std::string host = dir + "/" + Base(f->path);
    WriteFile(host, f->content);
    if (f->mtime != 0) {
      const utimbuf times{f->mtime, f->mtime};
      ::utime(host.c_str(), &times);
    }
    command += " " + Quote(host);
  }
  RunTool(command + " " + Quote("::/" + Parent(files.front()->path)));
}

}  // namespace

UnchangedImages::~UnchangedImages() {
  for (const auto& [path, bytes] : bytes_) {
    EXPECT_TRUE(FileBytes(path) == bytes) << path << " was changed";
  }
}

std::string UnchangedImages::Watch(const std::string& path) {
  bytes_[path] = FileBytes(path);
  return path;
}

std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string RunTool(const std::string& command) {
  const std::string full = "MTOOLS_SKIP_CHECK=1 " + command + " 2>&1";
  FILE* pipe = ::popen(full.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  if (::pclose(pipe) != 0) {
    throw std::runtime_error("failed: " + command.substr(0, 300) + "\n" + output);
  }
  return output;
}

std::string BuildImage(const FixtureImage& image, const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  const std::string stage = dir + "/" + name + ".stage";
  std::filesystem::remove(path);
  std::filesystem::create_directories(stage);
  RunTool("mkfs.fat -C -F " + std::to_string(image.fat_bits) + " " + image.mkfs_options + " " +
          Quote(path) + " " + std::to_string(image.kilobytes));
  std::vector<const FixtureItem*> run;
  for (const FixtureItem& item : image.items) {
    if (!run.empty() && (item.directory || Parent(item.path) != Parent(run.front()->path))) {
      CopyFiles(path, stage, run);
      run.clear();
    }
    if (item.directory) {
      RunTool("mmd " + Target(path, item.path));
    } else {
      run.push_back(&item);
    }
  }
  CopyFiles(path, stage, run);
  for (const FixtureItem& item : image.items) {
    if (!item.attributes.empty()) {
      RunTool("mattrib " + item.attributes + " " + Target(path, item.path));
    }
  }
  if (!image.label.empty()) RunTool("mlabel -i " + Quote(path) + " " + Quote("::" + image.label));
  std::filesystem::remove_all(stage);
  return path;
}

void StripParameterBlock(const std::string& image) {
  std::string bytes = FileBytes(image);
  // NOPs from the jump to the end of the DOS 4 fields.
  std::fill(bytes.begin() + 3, bytes.begin() + 62, '\x90');
  WriteFile(image, bytes);
  StripSignature(image);
}

void StripSignature(const std::string& image) {
  std::string bytes = FileBytes(image);
  bytes[510] = bytes[511] = 0;
  WriteFile(image, bytes);
}

std::time_t LocalTime(int year, int month, int day, int hour, int min, int sec) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

}  // namespace vep::test
