/*
 * Checks how a list of disk names is split, at newlines or at NULs, by reading it from memory
 * through a FILE, and what is reported when the list cannot be opened.
 */
#include "app/disk_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vep {
namespace {

std::vector<std::string> Listed(const std::string& text, bool null) {
  // The cast is needed because fmemopen takes a non-const buffer; mode "r" only reads it.
  std::FILE* in = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  std::vector<std::string> disks = app::ReadDiskList(in, null);
  std::fclose(in);
  return disks;
}

TEST(ReadDiskList, OneDiskALineOrOneBeforeEachNulInTheOrderRead) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    bool null;
    std::vector<std::string> disks;
  } cases[] = {
      {"b.img\na.img\n", false, {"b.img", "a.img"}},
      {"no end.img", false, {"no end.img"}},
      {"\n\nx.img\n\n", false, {"x.img"}},
      {"odd\nname.img\0two words.img\0"s, true, {"odd\nname.img", "two words.img"}},
      {"\0\0last.img"s, true, {"last.img"}},
      {"", false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(c.text, c.null), c.disks) << c.text;
}

TEST(ReadDiskListFile, AMissingListSaysWhy) {
  std::string error;
  EXPECT_FALSE(app::ReadDiskListFile("/nonexistent/list", false, error));
  EXPECT_EQ(error, "cannot open: no such file or directory");
}

}  // namespace
}  // namespace vep
