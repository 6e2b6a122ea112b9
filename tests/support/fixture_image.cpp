/*
 * Makes FAT disk images for tests and checks that tests leave them alone. BuildImage formats a
 * file and fills it through shell commands run by RunTool, which turns a failing command into an
 * exception, while BuildCraftedImage computes the boot sector, FAT and directories in memory and
 * writes them itself. Both return the path of the finished image, which can then go to the
 * functions that overwrite parts of its boot sector, or to UnchangedImages, which compares its
 * bytes again on destruction.
 */
#include "support/fixture_image.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace vep::test {

namespace {

std::string Parent(const std::string& path) {
  const auto slash = path.rfind('/');
  // "A/B/C.TXT" gives "A/B"; an item in the root gives "".
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Target(const std::string& image, const std::string& path) {
  return "-i " + Quote(image) + " " + Quote("::/" + path);
}

// Copies a run of files that share a directory with one mcopy call, in order.
void CopyFiles(const std::string& image, const std::string& stage,
               const std::vector<const FixtureItem*>& files) {
  if (files.empty()) return;
  // Counts on across calls, so each run gets a fresh directory and equal names from different
  // parents never collide on the host.
  static int batch = 0;
  const std::string dir = stage + "/" + std::to_string(batch++);
  std::filesystem::create_directory(dir);
  std::string command = "mcopy -m -i " + Quote(image);
  for (const FixtureItem* f : files) {
    const std::string host = dir + "/" + Base(f->path);
    WriteFile(host, f->content);
    // The time is set on the host copy because mcopy -m carries it over into the image.
    if (f->mtime != 0) {
      const utimbuf times{f->mtime, f->mtime};
      ::utime(host.c_str(), &times);
    }
    command += " " + Quote(host);
  }
  RunTool(command + " " + Quote("::/" + Parent(files.front()->path)));
}

void PutWord(std::vector<char>& bytes, std::size_t at, std::uint32_t value) {
  // Low byte first, as FAT stores numbers: 0x1234 becomes 34 12. Bits above the low 16 are
  // dropped.
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

// A directory entry of a subdirectory starting at cluster.
void PutDirEntry(std::vector<char>& bytes, std::size_t at, const std::string& name,
                 std::uint32_t cluster) {
  // The name field is 11 bytes padded with spaces, so name must be no longer than that.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + 11), ' ');
  std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  bytes[at + 11] = 0x10;
  PutWord(bytes, at + 26, cluster);
}

std::string NumberedName(int i) {
  std::string digits = std::to_string(i);
  // Pads to five digits, 42 giving D00042; the min keeps the subtraction from wrapping for longer
  // numbers.
  return "D" + std::string(5 - std::min<std::size_t>(5, digits.size()), '0') + digits;
}

// The clusters of SUB, one chain from cluster 2: each holds a subdirectory
// entry pointing at the next, its other slots deleted entries.
void PutChainedDirectories(std::vector<char>& sub, std::uint32_t clusters, std::uint32_t sector) {
  for (std::uint32_t i = 0; i < clusters; ++i) {
    const std::size_t at = std::size_t{i} * sector;
    // Cluster i of SUB is number 2 + i on the disk, so its entry points at 3 + i: the first holds
    // D00001 at cluster 3. The last cluster gets no entry.
    if (i + 1 < clusters) PutDirEntry(sub, at, NumberedName(static_cast<int>(i + 1)), 3 + i);
    // A zero first byte would end the listing there; the deleted mark makes a reader go on into
    // the next cluster of the chain.
    for (std::size_t slot = 32; slot < sector; slot += 32) sub[at + slot] = static_cast<char>(0xE5);
  }
}

}  // namespace

std::string BuildCraftedImage(const CraftedImage& image, const std::string& dir,
                              const std::string& name) {
  constexpr std::uint32_t kSector = 512;
  constexpr std::uint32_t kEndOfChain = 0xFFFF;
  const auto count = static_cast<std::uint32_t>(image.subdirectories);
  const bool has_sub = image.nested || image.chained;
  // SUB holds ".", ".." and the subdirectories, a cluster of one sector each 16;
  // chained, it is a cluster each.
  const std::uint32_t sub_clusters = image.chained  ? count
                                     : image.nested ? (count + 2 + 15) / 16
                                                    : 0;
  // FAT type follows from the cluster count, and fewer than 4085 would be read as FAT12. Chained,
  // the subdirectories are SUB's own clusters and add none.
  const std::uint32_t clusters =
      std::max<std::uint32_t>(sub_clusters + (image.chained ? 0 : count), 4085);
  // Rounded up to whole sectors of 16 entries: 600 subdirectories give 608. With SUB, the root
  // holds a single entry.
  const std::uint32_t root_entries =
      has_sub ? 512 : std::clamp<std::uint32_t>((count + 15) / 16 * 16, 512, 0xFFFF);
  // Two bytes per cluster plus the two reserved entries: 4085 clusters take 8174 bytes, 16
  // sectors.
  const std::uint32_t fat_sectors = ((clusters + 2) * 2 + kSector - 1) / kSector;
  const std::uint32_t root_sectors = (root_entries * 32 + kSector - 1) / kSector;
  const std::uint32_t total = 1 + fat_sectors + root_sectors + clusters;
  if ((!has_sub && count > root_entries) || clusters > 65524)
    throw std::invalid_argument("too many entries");

  std::vector<char> meta(std::size_t{1 + fat_sectors + root_sectors} * kSector, 0);
  const std::uint8_t boot[] = {0xEB, 0x3C, 0x90, 'V', 'E', 'P', 'T', 'E', 'S', 'T', ' ', ' '};
  std::copy(std::begin(boot), std::end(boot), meta.begin());
  PutWord(meta, 11, kSector);
  meta[13] = 1;          // sectors per cluster
  PutWord(meta, 14, 1);  // reserved sectors
  meta[16] = 1;          // FATs
  PutWord(meta, 17, root_entries);
  // A total too large for 16 bits is stored as 0 here, and readers take the 32-bit field at 32
  // instead.
  PutWord(meta, 19, total <= 0xFFFF ? total : 0);
  meta[21] = static_cast<char>(0xF8);
  PutWord(meta, 22, fat_sectors);
  PutWord(meta, 32, total & 0xFFFF);
  PutWord(meta, 34, total >> 16);
  meta[510] = 0x55;
  meta[511] = static_cast<char>(0xAA);
  const std::size_t fat = kSector;
  // Entries 0 and 1 belong to no cluster; the low byte of the first repeats the media byte at 21.
  PutWord(meta, fat, 0xFFF8);
  PutWord(meta, fat + 2, kEndOfChain);
  const std::size_t root = fat + std::size_t{fat_sectors} * kSector;

  std::vector<char> sub(std::size_t{sub_clusters} * kSector, 0);
  if (has_sub) {
    PutDirEntry(meta, root, "SUB", 2);
    for (std::uint32_t c = 2; c < 2 + sub_clusters; ++c) {
      // Three clusters chain as 2 to 3, 3 to 4, and 4 to the end mark.
      PutWord(meta, fat + 2 * c, c + 1 < 2 + sub_clusters ? c + 1 : kEndOfChain);
    }
  }
  if (image.chained) {
    PutChainedDirectories(sub, sub_clusters, kSector);
  } else {
    std::vector<char>& listing = image.nested ? sub : meta;
    std::size_t at = image.nested ? 0 : root;
    if (image.nested) {
      PutDirEntry(sub, 0, ".", 2);
      // Cluster 0 in ".." stands for the root directory.
      PutDirEntry(sub, 32, "..", 0);
      at = 64;
    }
    for (std::uint32_t i = 0; i < count; ++i, at += 32) {
      // Subdirectories follow SUB's clusters: 30 nested ones make SUB two clusters long, so D00001
      // starts at cluster 4.
      const std::uint32_t cluster = 2 + sub_clusters + i;
      PutDirEntry(listing, at, NumberedName(static_cast<int>(i + 1)), cluster);
      PutWord(meta, fat + 2 * cluster, kEndOfChain);
    }
  }

  const std::string path = dir + "/" + name;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(meta.data(), static_cast<std::streamsize>(meta.size()));
    out.write(sub.data(), static_cast<std::streamsize>(sub.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  // Extends the file with zeros, which makes the clusters of the subdirectories read as empty
  // directories.
  std::filesystem::resize_file(path, std::uint64_t{total} * kSector);
  return path;
}

UnchangedImages::~UnchangedImages() {
  for (const auto& [path, bytes] : bytes_) {
    // Comparing inside EXPECT_TRUE keeps the image bytes out of the failure message.
    EXPECT_TRUE(FileBytes(path) == bytes) << path << " was changed";
  }
}

std::string UnchangedImages::Watch(const std::string& path) {
  // Watching a path again replaces the bytes remembered for it.
  bytes_[path] = FileBytes(path);
  return path;
}

std::string Quote(const std::string& word) {
  std::string quoted = "'";
  // A single quote closes the quoted text, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string RunTool(const std::string& command) {
  // Error output joins the standard output, so the exception below can show what the tool
  // complained of.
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
  // mkfs.fat -C refuses to create a file that exists.
  std::filesystem::remove(path);
  std::filesystem::create_directories(stage);
  RunTool("mkfs.fat -C -F " + std::to_string(image.fat_bits) + " " + image.mkfs_options + " " +
          Quote(path) + " " + std::to_string(image.kilobytes));
  std::vector<const FixtureItem*> run;
  for (const FixtureItem& item : image.items) {
    // Pending files go in before a new directory or a change of parent, which keeps the listing
    // order. A/X, A/Y, directory B, B/Z become one mcopy of two files, mmd, then another mcopy.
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
  // Attributes wait until the last run is copied, since mattrib needs the files in the image.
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
  // Reads the file again, so the filled bytes must be written first.
  StripSignature(image);
}

void StripSignature(const std::string& image) {
  std::string bytes = FileBytes(image);
  // The image must hold at least one full 512-byte sector.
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
  // Leaves it to mktime to work out whether daylight saving time applies on that day.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::uint16_t DosDate(int year, int month, int day) {
  // Seven bits of years since 1980, four of month, five of day: 15 March 2024 is 44, 3, 15, or
  // 0x586F.
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

}  // namespace vep::test
