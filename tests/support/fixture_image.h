#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace vep::test {

// One directory or file of a fixture diskette. Paths run from the root with
// "/" between names; items are made in the order given, which is the order
// the directories then list them.
struct FixtureItem {
  std::string path;
  bool directory = false;
  std::string content;
  std::string attributes;  // mattrib flags, e.g. "+h +s"
  std::time_t mtime = 0;   // 0: the time it is made
};

inline FixtureItem Dir(std::string path, std::string attributes = "") {
  return FixtureItem{std::move(path), true, "", std::move(attributes), 0};
}
inline FixtureItem File(std::string path, std::string content = "x", std::string attributes = "",
                        std::time_t mtime = 0) {
  return FixtureItem{std::move(path), false, std::move(content), std::move(attributes), mtime};
}

// A diskette image made with mkfs.fat and mtools: 1.44 MB FAT12 without a
// label unless told otherwise.
struct FixtureImage {
  explicit FixtureImage(std::vector<FixtureItem> with = {}) : items(std::move(with)) {}
  FixtureImage& Size(int kb, int bits = 12) {
    kilobytes = kb;
    fat_bits = bits;
    return *this;
  }
  FixtureImage& Label(std::string text) {
    label = std::move(text);
    return *this;
  }
  // mkfs.fat options that give a format its geometry, e.g. "-g 1/8 -s 1 -r 64 -M 0xfe".
  FixtureImage& Format(std::string options) {
    mkfs_options = std::move(options);
    return *this;
  }

  std::vector<FixtureItem> items;
  int kilobytes = 1440;
  int fat_bits = 12;
  std::string label;  // none when empty
  std::string mkfs_options;
};

// Builds the image as dir/name and returns its path. Throws when a tool fails.
std::string BuildImage(const FixtureImage& image, const std::string& dir,
                       const std::string& name = "disk.img");

// Rewrites the boot sector of an image as DOS 1.x left it: code where the
// parameter block is, and no signature.
void StripParameterBlock(const std::string& image);
// Clears the 55 AA signature of the boot sector, as Atari ST and some old
// formatting tools leave it.
void StripSignature(const std::string& image);

// A FAT16 image written byte by byte, for trees that mtools would take hours
// to make: `subdirectories` empty directories D00001, D00002, ... in the root,
// or, when nested, in the one directory SUB of the root. When chained, SUB is
// instead one chain of `subdirectories` clusters of 512 bytes, each cluster
// holding a subdirectory entry that points at the next cluster and 15 deleted
// entries: a directory starts in every cluster of the chain, and they all
// share its tail.
struct CraftedImage {
  int subdirectories = 0;
  bool nested = false;
  bool chained = false;
};

// Builds the image as dir/name and returns its path.
std::string BuildCraftedImage(const CraftedImage& image, const std::string& dir,
                              const std::string& name = "crafted.img");

// Remembers the bytes of the images a test reads and fails the test, when it
// goes, if any of them changed.
class UnchangedImages {
 public:
  ~UnchangedImages();
  std::string Watch(const std::string& path);

 private:
  std::map<std::string, std::string> bytes_;
};

// Runs a shell command with mtools' geometry check off; its standard output.
// Throws when it fails.
std::string RunTool(const std::string& command);

// A word quoted for the shell.
std::string Quote(const std::string& word);

// A moment of local time, noon unless told otherwise, as files are dated.
std::time_t LocalTime(int year, int month, int day, int hour = 12, int min = 0, int sec = 0);
// The date word DOS stores for a day.
std::uint16_t DosDate(int year, int month, int day);

}  // namespace vep::test
