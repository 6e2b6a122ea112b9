#include "images/file_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/read_ahead.h"
#include "support/temp_dir.h"

namespace pc {
namespace {

struct Span {
  const char* name;
  std::uint64_t offset;
  std::size_t bytes;
};

// Reads, through the window read ahead of them as a raw image is read, in an
// order that moves the window back, forth and across its edges; each must
// give the file's own bytes there.
TEST(FileSource, EveryReadGivesTheFilesBytesWhereverTheWindowStands) {
  vep::test::TempDir dir;
  std::string bytes(300 * 1024 + 123, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  vep::test::WriteFile(dir / "disk.img", bytes);
  auto opened = FileSource::Open(dir / "disk.img");
  ASSERT_TRUE(opened);
  const ReadAhead source(std::move(opened).Take(), kFileReadAhead);
  const std::uint64_t size = bytes.size();
  const Span spans[] = {
      {"first sector", 0, 512},
      {"inside the window", 4096, 2048},
      {"across the window's end", 16 * 1024 - 100, 512},
      {"behind the window", 1000, 700},
      {"far ahead", 200 * 1024, 4096},
      {"larger than half a window", 10, 10 * 1024},
      {"the last bytes", size - 300, 300},
      {"one byte", 77777, 1},
  };
  for (const Span& span : spans) {
    std::string got(span.bytes, '\0');
    ASSERT_TRUE(source.ReadAt(span.offset, got.data(), got.size())) << span.name;
    EXPECT_EQ(got, bytes.substr(span.offset, span.bytes)) << span.name;
  }
  // Reads that run on past the window's end, as a tree's directories do,
  // each a little ahead of the last, while the window grows to its largest,
  // then one far behind, where it starts small again.
  std::vector<Span> running_on;
  for (std::uint64_t at = 20 * 1024; at < 280 * 1024; at += 6 * 1024 + 17) {
    running_on.push_back({"running on", at, 2048});
  }
  running_on.push_back({"back at the start", 3000, 8 * 1024});
  running_on.push_back({"just past it", 11 * 1024 + 500, 4096});
  for (const Span& span : running_on) {
    std::string got(span.bytes, '\0');
    ASSERT_TRUE(source.ReadAt(span.offset, got.data(), got.size())) << span.name << span.offset;
    EXPECT_EQ(got, bytes.substr(span.offset, span.bytes)) << span.name << span.offset;
  }
  std::string past(11, '\0');
  EXPECT_FALSE(source.ReadAt(size, past.data(), 1));
  EXPECT_FALSE(source.ReadAt(size - 10, past.data(), past.size()));
}

// Nothing to read is read at once, even from an empty file.
TEST(FileSource, NoBytesAtTheEndOfAnEmptyFileIsARead) {
  vep::test::TempDir dir;
  vep::test::WriteFile(dir / "empty.img", "");
  auto opened = FileSource::Open(dir / "empty.img");
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->ReadAt(0, nullptr, 0));
  char byte = 0;
  EXPECT_FALSE(opened->ReadAt(0, &byte, 1));
}

}  // namespace
}  // namespace pc
