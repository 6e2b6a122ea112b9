/*
 * Checks how GetVol lays a volume label over the caller's text, and when it leaves that text
 * alone. Drive A has a label and drive B has none.
 */
#include <gtest/gtest.h>

#include "disk/dos_services.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

class GetVolTest : public ::testing::Test {
 protected:
  GetVolTest() {
    const std::string a = unchanged_.Watch(test::BuildImage(
        test::FixtureImage({test::File("A.TXT")}).Label("WORK"), dir_.path(), "a.img"));
    // VFAT stores long names in entries whose attributes include the volume label bit; such an
    // entry must not pass for a label.
    const std::string b = unchanged_.Watch(test::BuildImage(
        test::FixtureImage({test::File("Long Name Only.txt")}), dir_.path(), "b.img"));
    t_ = std::make_unique<test::TestPc>(test::TestDrives{a, b, dir_.path()});
    run_ = std::make_unique<vep::Run>(*t_->pc, "");
  }

  std::string Label(const std::string& drive, std::string label) {
    disk::GetVol(*run_, drive, label);
    return label;
  }

  // Members are destroyed in reverse order: the run goes before the pc it refers to, and the
  // directory last.
  test::TempDir dir_;
  test::UnchangedImages unchanged_;
  std::unique_ptr<test::TestPc> t_;
  std::unique_ptr<vep::Run> run_;
};

TEST_F(GetVolTest, TheLabelAsStoredOverTheFirstElevenCharacters) {
  EXPECT_EQ(Label("A", std::string(12, ' ')), "WORK        ");
  EXPECT_EQ(Label("a:*.*", std::string(12, ' ')), "WORK        ");
  // "WORK" padded to 11 replaces the first 11 characters and XYZ stays; a text of ten is left
  // whole.
  EXPECT_EQ(Label("A", "12345678901XYZ"), "WORK       XYZ");
  EXPECT_EQ(Label("A", "1234567890"), "1234567890");
}

TEST_F(GetVolTest, NoLabelLeavesTheTextAsItWas) {
  EXPECT_EQ(Label("B", std::string(12, ' ')), std::string(12, ' '));
  EXPECT_EQ(Label("Q", std::string(12, ' ')), std::string(12, ' '));
  EXPECT_EQ(Label("", std::string(12, ' ')), std::string(12, ' '));
  EXPECT_EQ(Label("1", std::string(12, ' ')), std::string(12, ' '));
}

}  // namespace
}  // namespace vep
