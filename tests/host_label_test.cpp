/*
 * Checks how a host volume's name becomes a DOS label: the decoding of udev names, the
 * 11-character DOS form, and the lookup that joins them by finding the by-label entry for the file
 * system mounted at a folder.
 */
#include "media/host_label.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/temp_dir.h"

namespace vep {
namespace {

std::string Text(const pc::ShortName& name) { return std::string(name.begin(), name.end()); }

TEST(HostLabel, UdevEscapesAreDecoded) {
  EXPECT_EQ(pc::DecodeUdevName("MY\\x20DISK"), "MY DISK");
  EXPECT_EQ(pc::DecodeUdevName("A\\x2fB"), "A/B");
  EXPECT_EQ(pc::DecodeUdevName("PLAIN"), "PLAIN");
  EXPECT_EQ(pc::DecodeUdevName("BAD\\xZZ"), "BAD\\xZZ");
}

// Short names are padded with spaces to 11 characters and long ones cut there. Only ASCII letters
// are raised: the e with acute stays lower case as CP437 0x82. The three bytes of the euro sign,
// which CP437 lacks, become one underscore.
TEST(HostLabel, LabelsTakeTheFormDosStores) {
  EXPECT_EQ(Text(pc::DosLabel("work")), "WORK       ");
  EXPECT_EQ(Text(pc::DosLabel("backup disk 2024")), "BACKUP DISK");
  EXPECT_EQ(Text(pc::DosLabel("caf\xC3\xA9")), "CAF\x82       ");
  EXPECT_EQ(Text(pc::DosLabel("\xE2\x82\xAC")), "_          ");
}

// A by-label folder whose one entry is a device node for the file system of
// the root directory, where this machine lets the test make one.
class FakeByLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat root {};
    ASSERT_EQ(::stat("/", &root), 0);
    // The node carries the root file system's own device number, which is what ties this entry to
    // "/".
    if (::mknod((dir_ / "ROOT\\x20FS").c_str(), S_IFBLK | 0600, root.st_dev) != 0) {
      GTEST_SKIP() << "cannot make device nodes here";
    }
  }
  test::TempDir dir_;
};

TEST_F(FakeByLabel, TheLabelOfTheDeviceMountedAtTheFolder) {
  const auto label = pc::HostVolumeLabel("/", dir_.path());
  ASSERT_TRUE(label);
  EXPECT_EQ(Text(*label), "ROOT FS    ");
}

TEST_F(FakeByLabel, AFolderThatIsNoMountRootHasNoLabel) {
  EXPECT_FALSE(pc::HostVolumeLabel(dir_.path(), dir_.path()));
}

TEST(HostLabel, NoByLabelFolderMeansNoLabel) {
  EXPECT_FALSE(pc::HostVolumeLabel("/", "/nonexistent/by-label"));
}

}  // namespace
}  // namespace vep
