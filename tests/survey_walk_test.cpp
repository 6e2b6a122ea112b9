#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup.h"
#include "disk/survey.h"
#include "run/run.h"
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

}  // namespace
}  // namespace vep
