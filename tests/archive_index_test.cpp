#include "images/archive_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "images/open_image.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::File;
using test::Quote;

const std::uint8_t* At(const std::string& bytes, std::size_t at) {
  return reinterpret_cast<const std::uint8_t*>(&bytes[at]);
}

// A zip's members as its central directory lists them, each with the offset
// of its local header, read from the bytes by the format's own layout.
struct Listed {
  std::string name;
  std::uint64_t size;
  std::uint64_t place;
  bool operator==(const Listed&) const = default;
};

std::vector<Listed> CentralDirectory(const std::string& zip) {
  std::vector<Listed> listed;
  const std::size_t end = zip.rfind("PK\x05\x06");
  if (end == std::string::npos) return listed;
  for (std::size_t entry = pc::Le32(At(zip, end + 16)); zip.compare(entry, 4, "PK\x01\x02") == 0;) {
    const std::size_t name_bytes = pc::Le16(At(zip, entry + 28));
    const std::size_t extra = pc::Le16(At(zip, entry + 30)) + pc::Le16(At(zip, entry + 32));
    const std::string name = zip.substr(entry + 46, name_bytes);
    if (!name.ends_with("/")) {
      listed.push_back({name, pc::Le32(At(zip, entry + 24)), pc::Le32(At(zip, entry + 42))});
    }
    entry += 46 + name_bytes + extra;
  }
  return listed;
}

std::vector<Listed> Indexed(const pc::ArchiveIndex& index) {
  std::vector<Listed> listed;
  for (const auto& m : index.members) listed.push_back({m.name, m.size.value_or(0), m.place});
  return listed;
}

class ArchiveIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BuildImage(test::FixtureImage({File("ONE.TXT", "one")}), dir_.path(), "a.img");
    test::BuildImage(test::FixtureImage({File("TWO.TXT", "two")}).Size(720), dir_.path(), "b.img");
    Run("echo hello > README && mkdir sub && cp a.img sub/c.img");
  }
  void Run(const std::string& command) {
    test::RunTool("cd " + Quote(dir_.path()) + " && " + command);
  }

  test::TempDir dir_;
};

TEST_F(ArchiveIndexTest, AZipsMembersArePlacedAtTheirLocalHeaders) {
  Run("zip -q games.zip a.img README b.img sub/c.img");
  const auto index = pc::IndexOf(dir_ / "games.zip");
  ASSERT_TRUE(index);
  const std::vector<Listed> listed = CentralDirectory(test::FileBytes(dir_ / "games.zip"));
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(Indexed(*index), listed);
  EXPECT_EQ(index->Find("b.img"), 2u);
  EXPECT_EQ(index->Find("c.img"), std::nullopt);
  // Each member read at its place is that member, whole.
  for (std::size_t i = 0; i < index->members.size(); ++i) {
    auto reader = pc::OpenIndexed(dir_ / "games.zip", *index, i, pc::ArchiveReading::kMembers);
    ASSERT_TRUE(reader) << reader.Reason();
    std::string bytes(listed[i].size + 1, '\0');
    std::size_t read = 0;
    for (long n; (n = reader->Read(bytes.data() + read, bytes.size() - read)) > 0;) {
      read += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(bytes.substr(0, read), test::FileBytes(dir_ / listed[i].name)) << listed[i].name;
  }
}

// Archives that are no zip read straight from the file have no places; nor
// has a zip whose central directory tells of other members than its local
// headers: there a link (a file to the local header alone).
TEST_F(ArchiveIndexTest, OnlyAZipWhoseHeadersAgreeIsIndexed) {
  Run("zip -q plain.zip a.img b.img && bsdtar -cf games.tar a.img b.img && "
      "gzip -c plain.zip > zipped.gz && ln -s a.img link.img && "
      "zip -q -y links.zip a.img link.img b.img");
  EXPECT_TRUE(pc::IndexOf(dir_ / "plain.zip"));
  for (const char* file : {"games.tar", "zipped.gz", "links.zip", "README", "missing.zip"}) {
    EXPECT_FALSE(pc::IndexOf(dir_ / file)) << file;
  }
  // The zip that is not indexed is still judged, by walking it.
  EXPECT_EQ(pc::DisketteNames(dir_ / "links.zip", 4).names,
            (std::vector<std::string>{dir_ / "links.zip#a.img", dir_ / "links.zip#b.img"}));
}

TEST_F(ArchiveIndexTest, AChangedZipIsIndexedAfresh) {
  Run("zip -q games.zip a.img b.img");
  const auto before = pc::IndexOf(dir_ / "games.zip");
  ASSERT_TRUE(before);
  EXPECT_EQ(pc::IndexOf(dir_ / "games.zip"), before) << "an unchanged zip is indexed once";
  Run("rm games.zip && zip -q games.zip README b.img");
  const auto after = pc::IndexOf(dir_ / "games.zip");
  ASSERT_TRUE(after);
  EXPECT_EQ(Indexed(*after), CentralDirectory(test::FileBytes(dir_ / "games.zip")));
}

// However many threads judge the members, the diskettes are those of the
// archive, in its order.
TEST_F(ArchiveIndexTest, MembersJudgedSideBySideAreListedInOrder) {
  Run("zip -q games.zip b.img README a.img sub/c.img");
  const std::string games = dir_ / "games.zip";
  const std::vector<std::string> expected = {games + "#b.img", games + "#a.img",
                                             games + "#sub/c.img"};
  for (int jobs : {1, 2, 8}) EXPECT_EQ(pc::DisketteNames(games, jobs).names, expected) << jobs;
}

}  // namespace
}  // namespace vep
