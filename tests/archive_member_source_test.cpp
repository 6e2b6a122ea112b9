#include "images/archive_member_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "images/open_image.h"
#include "media/open_volume.h"
#include "media/short_name.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::File;
using test::Quote;

constexpr std::uint64_t kImageBytes = 1474560;

// Bytes that do not compress, the same every run: a member's data then lies
// all along the archive.
std::string Noise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

const std::uint8_t* At(const std::string& bytes, std::size_t at) {
  return reinterpret_cast<const std::uint8_t*>(&bytes[at]);
}
std::uint32_t Get32(const std::string& bytes, std::size_t at) { return pc::Le32(At(bytes, at)); }
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Makes the zip at path say size for member's unpacked size, in its central
// directory and its local header, as a hostile archive would.
void ClaimSize(const std::string& path, const std::string& member, std::uint32_t size) {
  std::string zip = test::FileBytes(path);
  const std::size_t end = zip.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  for (std::size_t entry = Get32(zip, end + 16); zip.compare(entry, 4, "PK\x01\x02") == 0;) {
    const std::size_t name_bytes = pc::Le16(At(zip, entry + 28));
    const std::size_t extra = pc::Le16(At(zip, entry + 30)) + pc::Le16(At(zip, entry + 32));
    if (zip.compare(entry + 46, name_bytes, member) == 0) {
      Put32(zip, entry + 24, size);
      Put32(zip, Get32(zip, entry + 42) + 22, size);
      test::WriteFile(path, zip);
      return;
    }
    entry += 46 + name_bytes + extra;
  }
  FAIL() << "no member " << member;
}

class ArchiveMemberSourceTest : public ::testing::Test {
 protected:
  // Diskettes whose last file runs to near the end of the image.
  std::string Diskette(const std::string& name, unsigned seed) {
    return test::BuildImage(test::FixtureImage({File("FILL.DAT", Noise(1400000, seed))}),
                            dir_.path(), name);
  }
  std::string Run(const std::string& command) {
    return test::RunTool("cd " + Quote(dir_.path()) + " && " + command);
  }
  // The bytes of the image at path from offset, or "unreadable".
  static std::string BytesAt(const pc::ImageSource& image, std::uint64_t offset,
                             std::size_t bytes = 512) {
    std::string read(bytes, '\0');
    return image.ReadAt(offset, read.data(), bytes) ? read : "unreadable";
  }

  test::TempDir dir_;
};

// Offsets near the start, where the FAT reader looks, and near the end.
const std::uint64_t kStart = 0;
const std::uint64_t kEnd = kImageBytes - 512;

TEST_F(ArchiveMemberSourceTest, MembersReadInAnyOrderGiveTheirOwnBytes) {
  const std::string a = test::FileBytes(Diskette("a.img", 1));
  const std::string b = test::FileBytes(Diskette("b.img", 2));
  Run("zip -q two.zip a.img b.img");
  auto first = pc::OpenImage(dir_ / "two.zip#a.img");
  ASSERT_TRUE(first) << first.Reason();
  EXPECT_EQ(BytesAt(*first, kStart), a.substr(kStart, 512));
  // The archive walks on to b.img; a.img, read further, is found again.
  auto second = pc::OpenImage(dir_ / "two.zip#b.img");
  ASSERT_TRUE(second) << second.Reason();
  EXPECT_EQ(BytesAt(*first, kEnd), a.substr(kEnd, 512));
  EXPECT_EQ(BytesAt(*second, kEnd), b.substr(kEnd, 512));
  EXPECT_EQ(BytesAt(*second, 700000, 100000), b.substr(700000, 100000));
  // Back to the first member, opened afresh.
  auto again = pc::OpenImage(dir_ / "two.zip#a.img");
  ASSERT_TRUE(again) << again.Reason();
  EXPECT_EQ(BytesAt(*again, kEnd), a.substr(kEnd, 512));
}

TEST_F(ArchiveMemberSourceTest, AnImageDiskMemberNamedIsUnpackedWhole) {
  const std::string b = test::FileBytes(Diskette("b.img", 2));
  test::BuildImage(test::FixtureImage({File("README.TXT", "hello")}).Size(720), dir_.path(),
                   "a.img");
  Run("dsktrans -otype imd a.img a.imd >/dev/null && zip -q two.zip b.img a.imd");
  auto volume = pc::OpenVolume(dir_ / "two.zip#a.imd");
  ASSERT_TRUE(volume) << volume.Reason();
  EXPECT_EQ(volume->Read({}, *pc::ToShortName("README.TXT"), 100), "hello");
}

// A member that inflates to other than its header says: the bytes before
// that size read, the end does not, and nothing past the size is kept.
struct Claim {
  const char* name;
  std::uint32_t size;
  std::uint64_t readable;  // an offset that still reads
};

class ClaimedSizeTest : public ArchiveMemberSourceTest,
                        public ::testing::WithParamInterface<Claim> {};

TEST_P(ClaimedSizeTest, ReadsFailWhereTheMemberBelies) {
  const std::string a = test::FileBytes(Diskette("a.img", 1));
  const std::string b = test::FileBytes(Diskette("b.img", 2));
  Run("zip -q lies.zip a.img b.img");
  ClaimSize(dir_ / "lies.zip", "a.img", GetParam().size);
  auto image = pc::OpenImage(dir_ / "lies.zip#a.img");
  ASSERT_TRUE(image) << image.Reason();
  EXPECT_EQ(image->Size(), GetParam().size);
  EXPECT_EQ(BytesAt(*image, GetParam().readable), a.substr(GetParam().readable, 512));
  EXPECT_EQ(BytesAt(*image, GetParam().size - 512), "unreadable");
  // The next member of the same archive reads on.
  auto next = pc::OpenImage(dir_ / "lies.zip#b.img");
  ASSERT_TRUE(next) << next.Reason();
  EXPECT_EQ(BytesAt(*next, kEnd), b.substr(kEnd, 512));
}

INSTANTIATE_TEST_SUITE_P(HostileHeaders, ClaimedSizeTest,
                         ::testing::Values(Claim{"Smaller", 737280, 700000},
                                           Claim{"Larger", 2949120, 700000}),
                         [](const ::testing::TestParamInfo<Claim>& param) {
                           return param.param.name;
                         });

TEST_F(ArchiveMemberSourceTest, AMemberThatCannotInflateLeavesTheNextReadable) {
  const std::string a = test::FileBytes(Diskette("a.img", 1));
  const std::string b = test::FileBytes(Diskette("b.img", 2));
  Run("zip -q two.zip a.img b.img");
  std::string zip = test::FileBytes(dir_ / "two.zip");
  zip.replace(700000, 4096, Noise(4096, 3));
  test::WriteFile(dir_ / "two.zip", zip);
  auto damaged = pc::OpenImage(dir_ / "two.zip#a.img");
  ASSERT_TRUE(damaged) << damaged.Reason();
  EXPECT_EQ(BytesAt(*damaged, kStart), a.substr(kStart, 512));
  EXPECT_EQ(BytesAt(*damaged, kEnd), "unreadable");
  auto next = pc::OpenImage(dir_ / "two.zip#b.img");
  ASSERT_TRUE(next) << next.Reason();
  EXPECT_EQ(BytesAt(*next, kEnd), b.substr(kEnd, 512));
}

// An archive cut short inside a member: its start reads, the lost part
// does not, and nothing stands in for it.
struct Cut {
  const char* name;
  const char* make;
};

class TruncatedTest : public ArchiveMemberSourceTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(TruncatedTest, TheLostPartDoesNotRead) {
  const std::string a = test::FileBytes(Diskette("a.img", 1));
  Run(GetParam().make);
  Run("head -c 700000 whole > cut && rm whole");
  auto image = pc::OpenImage(dir_ / "cut#a.img");
  ASSERT_TRUE(image) << image.Reason();
  EXPECT_EQ(BytesAt(*image, kStart), a.substr(kStart, 512));
  EXPECT_EQ(BytesAt(*image, kEnd), "unreadable");
}

INSTANTIATE_TEST_SUITE_P(
    Archives, TruncatedTest,
    ::testing::Values(Cut{"Zip", "zip -q whole.zip a.img && mv whole.zip whole"},
                      Cut{"Tar", "bsdtar -cf whole a.img"}),
    [](const ::testing::TestParamInfo<Cut>& param) { return param.param.name; });

}  // namespace
}  // namespace vep
