#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_stamp.h"

namespace vep::catalogue {

// One file or directory a disk holds, every one of them, as a catalogue
// lists it (names in code page 437 but the long name).
struct Entry {
  std::string directory;  // from the root, without drive and leading "\"; "" in the root
  std::string name;       // the short name with its dot, "README.TXT"
  std::string long_name;  // the VFAT long name in UTF-8; empty when it has none
  bool is_directory = false;
  std::uint32_t size = 0;
  std::uint16_t date = 0;  // DOS date word: year - 1980, month, day
  std::uint16_t time = 0;  // DOS time word: hours, minutes, seconds / 2
  std::uint8_t attributes = 0;
  std::uint32_t first_cluster = 0;
  bool readable = true;   // false: some of its clusters could not be read
  bool on_label = false;  // the label's survey shows it
  std::string crc32;      // of its bytes, in hex, when checksums were asked for
  std::string sha1;
};

// What a catalogue says of a disk besides its entries.
struct DiskRecord {
  std::string path;
  // "ok", "blank", "damaged" (read in part), or why it could not be read.
  std::string status;
  std::string volume;  // the volume label in UTF-8, blanks at its end cut
  std::string serial;  // "XXXX-XXXX", empty when the boot sector has none
  std::string format;  // "1.44 MB, 80 x 2 x 18"
  std::uint32_t cluster_bytes = 0;
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;
  int file_count = 0;
  int directory_count = 0;
  std::uint64_t image_bytes = 0;
  // Of the image's bytes (the raw sectors), in hex; empty when not read.
  std::string crc32;
  std::string md5;
  std::string sha1;
  // The image file's (an archive member's: the archive's); none for a folder
  // or a device.
  std::optional<pc::FileStamp> stamp;
};

// Goes through a disk's entries, telling its argument of each in turn.
using EachEntry = std::function<void(const std::function<void(const Entry&)>&)>;

struct DiskCatalogue {
  DiskRecord disk;
  std::vector<Entry> entries;  // a directory before what it holds
};

}  // namespace vep::catalogue
