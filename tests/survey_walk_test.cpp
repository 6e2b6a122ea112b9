#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "disk/survey.h"
#include "media/open_volume.h"
#include "media/short_name.h"
#include "program/function_keys.h"
#include "program/startup.h"
#include "run/run.h"
#include "support/fixture_image.h"
#include "support/printer_codes.h"
#include "support/processes.h"
#include "support/spoilt_image.h"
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
  program::LoadTables(run);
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
  EXPECT_EQ(EntryText(run.file_list[1]).substr(0, 7),
            first_walked == "SUB1" ? "ONE.TXT" : "TWO.TXT");
}

// A survey of drive A: on a test PC, C: a folder of its own.
struct Surveyed {
  explicit Surveyed(const std::string& a) : t(test::TestDrives{a, "", own.path()}), run(*t.pc, "") {
    program::LoadTables(run);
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
// hold, and directories that start in every cluster of one chain: every
// cluster is read as one directory once, so the survey ends in moments.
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
                                           CrowdedTree{"InASubdirectory", {60525, true}, 60526},
                                           // Sixteen levels, each counted by the one above.
                                           CrowdedTree{"OnOneChain", {65524, false, true}, 9}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

using test::Dir;
using test::File;
using Field = test::Spoil::Field;
using test::Put;
using test::PutClusterOf;

// FULL: "." and ".." and 30 files fill two 512-byte clusters, so no end mark
// stops the read before the chain does.
std::vector<test::FixtureItem> FullDirectory() {
  std::vector<test::FixtureItem> items = {Dir("FULL")};
  for (int i = 0; i < 30; ++i) items.push_back(File("FULL/F" + std::to_string(i)));
  return items;
}

// Nested directories L1/L2/.../L20 with a file at the bottom, and one in the root.
std::vector<test::FixtureItem> DeepTree() {
  std::vector<test::FixtureItem> items = {File("R.TXT")};
  std::string path;
  for (int level = 1; level <= 20; ++level) {
    path += (level > 1 ? "/L" : "L") + std::to_string(level);
    items.push_back(Dir(path));
  }
  items.push_back(File(path + "/DEEP.TXT"));
  return items;
}

// 515 KB in clusters of one sector: 1,022 clusters, so the last, 1023, is odd
// and its entry takes the last 12 bits of the three-sector FAT. The notes
// fill every cluster but that one.
test::FixtureImage OddLastEntry() {
  return test::FixtureImage({File("THISDISK.TXT", "LAST\r\n" + std::string(1021 * 512 - 6, 'x'))})
      .Size(515)
      .Format("-f 2 -s 1 -r 16 -g 1/10");
}

// What the survey gives.
struct Counts {
  int files;
  int directories;
  float bytes_free;
  const char* first_note;
};

struct HostileImage {
  const char* name;
  test::FixtureImage image;
  std::vector<test::Spoil> spoils;
  Counts counts;
};

void PrintTo(const HostileImage& image, std::ostream* out) { *out << image.name; }

class HostileImageTest : public ::testing::TestWithParam<HostileImage> {};

// Loops, cross-links, clusters off the volume and lying sizes: the walk
// enters no directory twice, reads no chain past its end, counts what can be
// reached once and ends; the image is only read.
TEST_P(HostileImageTest, IsSurveyedToTheEnd) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image =
      unchanged.Watch(test::BuildSpoiltImage(GetParam().image, GetParam().spoils, dir.path()));
  Surveyed s(image);
  disk::SurveyDisk(s.run);
  const Counts& counts = GetParam().counts;
  EXPECT_EQ(s.run.summary.file_count, counts.files);
  EXPECT_EQ(s.run.summary.directory_count, counts.directories);
  EXPECT_EQ(s.run.summary.bytes_free, counts.bytes_free);
  EXPECT_EQ(s.run.notes[1], counts.first_note);
}

// A 1.44 MB diskette has 2,847 clusters of 512 bytes; each directory and
// each file of a byte takes one.
constexpr float FreeWith(int clusters_used) {
  return static_cast<float>(2847 - clusters_used) * 512;
}

const test::FixtureImage kNotes({File("THISDISK.TXT", "FIRST\r\nSECOND\r\n")});

INSTANTIATE_TEST_SUITE_P(
    CraftedImages, HostileImageTest,
    ::testing::Values(
        HostileImage{"ADirectoryChainThatLoops",
                     test::FixtureImage(FullDirectory()),
                     {PutClusterOf(Field::kNextOfLast, "FULL", "FULL")},
                     {30, 1, FreeWith(32), ""}},
        HostileImage{"ADirectoryChainPastTheVolume",
                     test::FixtureImage(FullDirectory()),
                     {Put(Field::kNextOfLast, "FULL", 0xF00)},
                     {30, 1, FreeWith(32), ""}},
        HostileImage{"ADirectoryChainEndingInABadMark",
                     test::FixtureImage(FullDirectory()),
                     {Put(Field::kNextOfLast, "FULL", 0xFF7)},
                     {30, 1, FreeWith(32), ""}},
        HostileImage{"ADirectoryChainEndingInAFreeMark",
                     test::FixtureImage(FullDirectory()),
                     {Put(Field::kNextOfLast, "FULL", 0)},
                     {30, 1, FreeWith(31), ""}},
        // BACK and ROOT lead back up and are left out, with the files above them.
        HostileImage{"ADirectoryHoldingItsParentAndTheRoot",
                     test::FixtureImage({File("R.TXT"), Dir("SUB"), File("SUB/IN.TXT"),
                                         Dir("SUB/BACK"), Dir("SUB/ROOT")}),
                     {PutClusterOf(Field::kFirstCluster, "SUB/BACK", "SUB"),
                      Put(Field::kFirstCluster, "SUB/ROOT", 0)},
                     {2, 1, FreeWith(5), ""}},
        // TWO, a second way to ONE's chain, is left out; B.TXT is lost with it.
        HostileImage{
            "TwoDirectoriesOnOneChain",
            test::FixtureImage({Dir("ONE"), File("ONE/A.TXT"), Dir("TWO"), File("TWO/B.TXT")}),
            {PutClusterOf(Field::kFirstCluster, "TWO", "ONE")},
            {1, 1, FreeWith(4), ""}},
        // OFF cannot be read and is left out.
        HostileImage{"ADirectoryPastTheVolume",
                     test::FixtureImage({File("R.TXT"), Dir("OFF"), File("OFF/X.TXT")}),
                     {Put(Field::kFirstCluster, "OFF", 9999)},
                     {1, 0, FreeWith(3), ""}},
        // The notes are read up to the end of what the chain holds.
        HostileImage{"AFileChainPastTheVolume",
                     kNotes,
                     {Put(Field::kNextOfLast, "THISDISK.TXT", 0xF00),
                      Put(Field::kSize, "THISDISK.TXT", 0xFFFFFFFF)},
                     {1, 0, FreeWith(1), "FIRST"}},
        HostileImage{"AFileFarLargerThanItsChain",
                     kNotes,
                     {Put(Field::kSize, "THISDISK.TXT", 0xFFFFFFFF)},
                     {1, 0, FreeWith(1), "FIRST"}},
        // "." and ".." are never followed, wherever they point.
        HostileImage{
            "DotEntriesPointingAnywhere",
            test::FixtureImage({Dir("SUB"), File("SUB/IN.TXT"), Dir("OTHER"), File("OTHER/O.TXT")}),
            {PutClusterOf(Field::kFirstCluster, "SUB/.", "OTHER"),
             Put(Field::kFirstCluster, "SUB/..", 9999), Put(Field::kFirstCluster, "OTHER/.", 0),
             PutClusterOf(Field::kFirstCluster, "OTHER/..", "SUB")},
            {2, 2, FreeWith(4), ""}},
        // Nine levels counted, eight walked.
        HostileImage{"NestedPastTheDepthLimit",
                     test::FixtureImage(DeepTree()),
                     {},
                     {1, 9, FreeWith(22), ""}},
        // The notes' chain runs on into the free last cluster.
        HostileImage{"AFat12WithAnOddLastEntry",
                     OddLastEntry(),
                     {Put(Field::kNextOfLast, "THISDISK.TXT", 1023),
                      Put(Field::kSize, "THISDISK.TXT", 0xFFFFFFFF)},
                     {1, 0, 512, "LAST"}}),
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

// F10 in a directory below a subdirectory is served there, as at a menu: the
// quit sequence starts with the walk a few directories on.
TEST(SurveyWalk, F10DuringTheWalkStartsTheQuitSequence) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(test::BuildCraftedImage({2000, true}, dir.path()));
  Surveyed s(image);
  program::ArmFunctionKeys(s.run);
  int walked = 0;
  s.t.keys.on_step = [&] {
    if (s.t.pc->dos().CurrentDirectory(1).value_or("").starts_with("SUB\\D") && ++walked == 10) {
      s.t.keys.Inject(pc::Key::Extended(pc::scan::F(10)));
    }
  };
  std::string stopped_in;
  s.t.keys
      .Then([&] {
        stopped_in = s.t.pc->dos().CurrentDirectory(1).value_or("");
        EXPECT_EQ(s.t.Text(23, 28, 26), "PRESS any key to go to DOS");
      })
      .Type("x");
  EXPECT_THROW(disk::SurveyDisk(s.run), ProgramEnd);
  ASSERT_TRUE(stopped_in.starts_with("SUB\\D")) << stopped_in;
  EXPECT_LT(std::stoi(stopped_in.substr(5)), 20) << stopped_in;
  EXPECT_EQ(s.t.printed, test::kResetPrinter);
}

// An archive of members that are no diskette images, walked member by member
// (a zip's are judged side by side): refused at every mount, so the survey's
// drive selection reads it again.
std::string ArchiveOfTexts(const test::TempDir& dir, int members) {
  test::RunTool("cd " + test::Quote(dir.path()) +
                " && mkdir texts && cd texts && for i in $(seq 1 " + std::to_string(members) +
                "); do echo text $i > t$i.txt; done && bsdtar -czf ../texts.tar.gz *");
  return dir / "texts.tar.gz";
}

constexpr int kMembers = 300;

// Reading an archive passes a step boundary at each member, so that the
// screen stays drawn and the keys are served however many it holds.
TEST(SurveyWalk, EveryMemberOfAnArchivePassesAStepBoundary) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  Surveyed s(unchanged.Watch(ArchiveOfTexts(dir, kMembers)));
  int steps = 0;
  s.t.keys.on_step = [&] { ++steps; };
  s.t.keys.Type("x");  // the blank disk's key
  EXPECT_THROW(disk::SurveyDisk(s.run), RestartRequest);
  EXPECT_GE(steps, kMembers);
}

// The steps from a press of F10 at step pressed_at of the survey of disk to
// the wait of the quit sequence, which then ends the program.
int StepsToQuit(const std::string& disk, int pressed_at) {
  Surveyed s(disk);
  program::ArmFunctionKeys(s.run);
  int steps = 0;
  s.t.keys.on_step = [&] {
    if (++steps == pressed_at) s.t.keys.Inject(pc::Key::Extended(pc::scan::F(10)));
  };
  int steps_at_quit = 0;
  s.t.keys
      .Then([&] {
        steps_at_quit = steps;
        EXPECT_EQ(s.t.Text(23, 28, 26), "PRESS any key to go to DOS");
      })
      .Type("x");
  EXPECT_THROW(disk::SurveyDisk(s.run), ProgramEnd);
  return steps_at_quit - pressed_at;
}

// Esc while an archive is read stops the reading there and ends the program,
// as in the walk; F10 starts the quit sequence there, as soon as on a disk
// read at once.
TEST(SurveyWalk, EscAndF10AreAnsweredWhileAnArchiveIsRead) {
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string archive = unchanged.Watch(ArchiveOfTexts(dir, kMembers));
  constexpr int kPressedAt = 100;
  Surveyed esc(archive);
  int steps = 0;
  esc.t.keys.on_step = [&] {
    if (++steps == kPressedAt) esc.t.keys.Inject(pc::Key::Char(pc::chr::kEsc));
  };
  EXPECT_THROW(disk::SurveyDisk(esc.run), ProgramEnd);
  EXPECT_GE(steps, kPressedAt);
  EXPECT_LT(steps, kPressedAt + 50) << "the reading went on";
  EXPECT_EQ(esc.t.pc->dos().CurrentDrive(), pc::Dos::kDriveC);

  const std::string image = unchanged.Watch(test::BuildCraftedImage({2000, false}, dir.path()));
  EXPECT_LT(StepsToQuit(archive, kPressedAt), StepsToQuit(image, kPressedAt) + 50)
      << "F10 waited for the reading";
}

// An IMD image whose SUB/DEEP lies far from SUB and from the sectors read
// with the opening, so that entering it is a request of its own to the
// libdsk reader; other.imd beside it, another image.
std::string ImdWithDeepDirectory(const test::TempDir& dir) {
  const std::string big(100000, 'b');
  test::BuildImage(test::FixtureImage(
                       {File("BIG.DAT", big), Dir("SUB"), File("FILL.DAT", big), Dir("SUB/DEEP")}),
                   dir.path(), "deep.img");
  test::RunTool("cd " + test::Quote(dir.path()) +
                " && dsktrans -otype imd deep.img deep.imd >/dev/null && cp deep.imd other.imd");
  return dir / "deep.imd";
}

struct KeyAtAWait {
  const char* name;
  pc::Key key;
  bool at_opening;  // else entering SUB/DEEP
};

void PrintTo(const KeyAtAWait& key, std::ostream* out) { *out << key.name; }

class KeyWhileAReaderIsSilentTest : public ::testing::TestWithParam<KeyAtAWait> {};

// The reader stops answering as the survey starts, with the image changed so
// that it is opened again, or as the walk enters SUB; the key is pressed 50
// ms later, while the survey waits for the opening or for DEEP: it is taken
// within 0.2 s, not after the reader's time is up. Esc ends the program
// there; F10 starts the quit sequence, which leaves the wait by ProgramEnd.
// Either way the silent reader is ended and the image is not damaged: it
// reads on, also opened afresh.
TEST_P(KeyWhileAReaderIsSilentTest, IsAnsweredWithinAFifthOfASecond) {
  using Clock = std::chrono::steady_clock;
  const KeyAtAWait& c = GetParam();
  test::TempDir dir;
  test::UnchangedImages unchanged;
  const std::string image = unchanged.Watch(ImdWithDeepDirectory(dir));
  Surveyed s(image);
  program::ArmFunctionKeys(s.run);
  if (c.at_opening) {
    std::filesystem::last_write_time(
        image, std::filesystem::last_write_time(image) + std::chrono::seconds(2));
  }
  std::vector<pid_t> silent;
  Clock::time_point pressed{};
  Clock::time_point taken{};
  s.t.keys.on_step = [&] {
    if (silent.empty() && (c.at_opening || s.t.pc->dos().CurrentDirectory(1) == "SUB")) {
      silent = test::ChildrenOf(::getpid());
      for (pid_t reader : silent) test::Signal(reader, SIGSTOP, "T");
      pressed = Clock::now() + std::chrono::milliseconds(50);
    } else if (!silent.empty() && taken == Clock::time_point{} && Clock::now() >= pressed) {
      taken = Clock::now();
      s.t.keys.Inject(c.key);
    }
  };
  if (!c.key.Is(pc::chr::kEsc)) {
    s.t.keys.Then([&] { EXPECT_EQ(s.t.Text(23, 28, 26), "PRESS any key to go to DOS"); }).Type("x");
  }
  EXPECT_THROW(disk::SurveyDisk(s.run), ProgramEnd);
  s.t.keys.on_step = nullptr;
  ASSERT_FALSE(silent.empty()) << "no reader fell silent";
  ASSERT_NE(taken, Clock::time_point{}) << "the key was never taken";
  EXPECT_LT(std::chrono::duration<double>(taken - pressed).count(), 0.2);
  for (pid_t reader : silent) EXPECT_TRUE(test::Ended(reader)) << reader;

  const auto deep = std::vector{*pc::ToShortName("SUB"), *pc::ToShortName("DEEP")};
  auto again = pc::OpenVolume(image);
  ASSERT_TRUE(again) << again.Reason();
  EXPECT_TRUE(again->List(deep));
  ASSERT_TRUE(pc::OpenVolume(dir / "other.imd"));
  auto afresh = pc::OpenVolume(image);
  ASSERT_TRUE(afresh) << afresh.Reason();
  EXPECT_TRUE(afresh->List(deep));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWhileAReaderIsSilentTest,
    ::testing::Values(KeyAtAWait{"EscInTheWalk", pc::Key::Char(pc::chr::kEsc), false},
                      KeyAtAWait{"F10InTheWalk", pc::Key::Extended(pc::scan::F(10)), false},
                      KeyAtAWait{"EscAtTheOpening", pc::Key::Char(pc::chr::kEsc), true},
                      KeyAtAWait{"F10AtTheOpening", pc::Key::Extended(pc::scan::F(10)), true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vep
