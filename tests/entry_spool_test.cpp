/*
 * Checks that a spool hands back its entries unchanged and in order, both when they overflow into
 * a temporary file and when no such file can be made. TMPDIR, set by a guard object for one test
 * at a time, decides which case applies, and /proc/self/fd shows whether a file is open. Entries
 * are compared as joined text, so a mismatch shows which field differs.
 */
#include "catalogue/entry_spool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vep {
namespace {

// Enough entries that most of them go to the temporary file, of every shape:
// empty and long texts, every flag.
std::vector<catalogue::Entry> ManyEntries() {
  std::vector<catalogue::Entry> entries;
  for (std::uint32_t i = 0; i < 20000; ++i) {
    catalogue::Entry e;
    e.directory = i % 7 == 0 ? "" : "GAMES\\LEVEL" + std::to_string(i % 13);
    e.name = "F" + std::to_string(i) + ".DAT";
    // The length runs from 2 bytes, the UTF-8 é alone, to 297, more than a one-byte length could
    // hold.
    e.long_name = i % 5 == 0 ? std::string(i % 300, 'x') + "\xC3\xA9" : "";
    e.is_directory = i % 2 == 0;
    // The product wraps at 32 bits, which spreads the sizes over the whole range.
    e.size = i * 2654435761u;
    e.date = static_cast<std::uint16_t>(i * 7);
    e.time = static_cast<std::uint16_t>(i * 11);
    e.attributes = static_cast<std::uint8_t>(i);
    e.first_cluster = i + 2;
    e.readable = i % 3 != 0;
    e.on_label = i % 4 == 0;
    if (i % 6 == 0) {
      e.crc32 = "0123abcd";
      e.sha1 = std::string(40, 'f');
    }
    entries.push_back(e);
  }
  return entries;
}

std::string Text(const catalogue::Entry& e) {
  return e.directory + "|" + e.name + "|" + e.long_name + "|" + std::to_string(e.is_directory) +
         "|" + std::to_string(e.size) + "|" + std::to_string(e.date) + "|" +
         std::to_string(e.time) + "|" + std::to_string(e.attributes) + "|" +
         std::to_string(e.first_cluster) + "|" + std::to_string(e.readable) + "|" +
         std::to_string(e.on_label) + "|" + e.crc32 + "|" + e.sha1;
}

std::vector<std::string> Texts(const catalogue::EntrySpool& spool) {
  std::vector<std::string> texts;
  spool.ForEach([&](catalogue::Entry& e) { texts.push_back(Text(e)); });
  return texts;
}

// The descriptors of this process open on files in folder.
int FilesOpenIn(const std::string& folder) {
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(fd.path(), error);
    // The slash keeps out a sibling folder whose name merely begins the same. A file already
    // unlinked still counts, as Linux only adds a suffix to its link's target.
    if (!error && target.string().starts_with(folder + "/")) ++count;
  }
  return count;
}

// Sets TMPDIR for the test's time.
class TmpDir {
 public:
  explicit TmpDir(const std::string& value) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TmpDir() { saved_.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(EntrySpool, GivesBackEveryEntryInOrderFromItsTemporaryFile) {
  // Destruction runs backwards: the spool goes first, then TMPDIR is restored, then the folder is
  // removed.
  const test::TempDir dir;
  const TmpDir tmp(dir.path());
  const std::vector<catalogue::Entry> entries = ManyEntries();
  catalogue::EntrySpool spool;
  for (const catalogue::Entry& e : entries) spool.Add(e);
  EXPECT_EQ(FilesOpenIn(dir.path()), 1) << "the entries stayed in memory";
  std::vector<std::string> expected;
  for (const catalogue::Entry& e : entries) expected.push_back(Text(e));
  EXPECT_EQ(Texts(spool), expected);
  EXPECT_EQ(Texts(spool), expected) << "a second time through";
}

TEST(EntrySpool, KeepsEveryEntryInMemoryWhereNoTemporaryFileCanBeMade) {
  const test::TempDir dir;
  // Nothing creates this folder, so opening a file in it fails.
  const TmpDir tmp(dir / "missing");
  const std::vector<catalogue::Entry> entries = ManyEntries();
  catalogue::EntrySpool spool;
  for (const catalogue::Entry& e : entries) spool.Add(e);
  std::vector<std::string> expected;
  for (const catalogue::Entry& e : entries) expected.push_back(Text(e));
  EXPECT_EQ(Texts(spool), expected);
}

}  // namespace
}  // namespace vep
