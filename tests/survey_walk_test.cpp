#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "app/startup.h"
#include "disk/survey.h"
#include "run/run.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace vep {
namespace {

// A directory that goes away while the walk is elsewhere cannot be entered;
// the walk leaves it out instead of walking the directory it is in again.
TEST(SurveyWalk, ADirectoryThatCannotBeEnteredIsLeftOut) {
  test::TempDir disk;
  test::TempDir own;
  std::filesystem::create_directories(disk / "SUB1");
  std::filesystem::create_directories(disk / "SUB2");
  test::WriteFile(disk / "SUB1/ONE.TXT", "1");
  test::WriteFile(disk / "SUB2/TWO.TXT", "2");
  test::TestPc t(test::TestDrives{disk.path(), "", own.path()});
  vep::Run run(*t.pc, "");
  app::LoadTables(run);
  run.settings.DriveSpec = "A:*.*";
  run.settings.SortFiles = false;
  std::string first_walked;
  t.keys.on_step = [&] {
    const std::string dir = t.pc->dos().CurrentDirectory(1).value_or("");
    if (first_walked.empty() && (dir == "SUB1" || dir == "SUB2")) {
      first_walked = dir;
      std::filesystem::remove_all(disk / (dir == "SUB1" ? "SUB2" : "SUB1"));
    }
  };
  disk::SurveyDisk(run);
  t.keys.on_step = nullptr;
  ASSERT_FALSE(first_walked.empty());
  EXPECT_EQ(run.summary.file_count, 1);
  EXPECT_EQ(run.file_list[1].substr(0, 7), first_walked == "SUB1" ? "ONE.TXT" : "TWO.TXT");
}

// A survey of drive A: on a test PC, C: a folder of its own.
struct Surveyed {
  explicit Surveyed(const std::string& a) : t(test::TestDrives{a, "", own.path()}), run(*t.pc, "") {
    app::LoadTables(run);
    run.settings.DriveSpec = "A:*.*";
    run.settings.SortFiles = false;
  }
  test::TempDir own;
  test::TestPc t;
  vep::Run run;
};

struct CrowdedTree {
  const char* name;
  test::CraftedImage image;
  int directories;  // counted by the survey
};

void PrintTo(const CrowdedTree& tree, std::ostream* out) { *out << tree.name; }

class CrowdedTreeTest : public ::testing::TestWithParam<CrowdedTree> {};

// Trees of tens of thousands of empty directories, the most an image can
// hold: every directory is read once, so the survey ends in moments.
TEST_P(CrowdedTreeTest, IsSurveyedToTheEnd) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(test::BuildCraftedImage(GetParam().image, dir.path()));
  Surveyed s(image);
  disk::SurveyDisk(s.run);
  EXPECT_EQ(s.run.summary.file_count, 0);
  EXPECT_EQ(s.run.summary.directory_count, GetParam().directories);
}

INSTANTIATE_TEST_SUITE_P(CraftedImages, CrowdedTreeTest,
                         ::testing::Values(CrowdedTree{"InTheRoot", {65524, false}, 65524},
                                           CrowdedTree{"InASubdirectory", {60525, true}, 60526}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A walk through directories without files still passes a step boundary in
// each directory, where Esc ends the program.
TEST(SurveyWalk, EveryDirectoryPassesAStepBoundaryWhereEscIsTaken) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(test::BuildCraftedImage({2000, false}, dir.path()));
  Surveyed s(image);
  int steps = 0;
  s.t.keys.on_step = [&] { ++steps; };
  disk::SurveyDisk(s.run);
  EXPECT_GE(steps, 2000);

  Surveyed esc(image);
  int walked = 0;
  esc.t.keys.on_step = [&] {
    if (esc.t.pc->dos().CurrentDirectory(1).value_or("").starts_with("D") && ++walked == 10) {
      esc.t.keys.Inject(pc::Key::Char(pc::chr::kEsc));
    }
  };
  EXPECT_THROW(disk::SurveyDisk(esc.run), ProgramEnd);
  EXPECT_LT(walked, 100);
  EXPECT_EQ(esc.t.pc->dos().CurrentDirectory(1), "");
}

}  // namespace
}  // namespace vep
