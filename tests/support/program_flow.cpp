/*
 * Sets up disks and a scripted user for tests that walk the whole program. The helpers of
 * ProgramFlowTest queue keys, and checks to be made between them, in t.keys; RunProgram then
 * starts the program, which uses them up in that order. The script must therefore be complete, and
 * in the order of the screens, before RunProgram is called. ComposeLabel goes past the menus and
 * makes a label directly, on a PC of its own.
 */
#include "support/program_flow.h"

#include <cstdio>
#include <filesystem>

#include "disk/dos_services.h"
#include "disk/survey.h"
#include "label/composition.h"
#include "label/logo.h"
#include "program/program.h"
#include "program/startup.h"
#include "run/run.h"

namespace vep::test {

// Occurrences may overlap, as the search goes on one character after the last find: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

ScreenShot::ScreenShot(const pc::TextScreen& screen)
    : row(screen.Row()), col(screen.Column()), cursor_visible(screen.CursorVisible()) {
  // The screen counts rows and columns from 1; the cells are kept row by row.
  for (int r = 1; r <= pc::TextScreen::kRows; ++r) {
    for (int c = 1; c <= pc::TextScreen::kCols; ++c) cells.push_back(screen.At(r, c));
  }
}

// NotesFile writes these lines to the disk in this order, so the notes must stay first and the
// library code last.
const std::vector<std::string> kDiskANotes = {"Quarterly figures, draft",
                                              "Second note line",
                                              "Third note line",
                                              "Fourth note line",
                                              "Fifth note line",
                                              "Sixth",
                                              "Seventh",
                                              "Eighth",
                                              "Ninth",
                                              "LIB042"};

namespace {

std::string NotesFile() {
  std::string text;
  for (const std::string& line : kDiskANotes) {
    // The first line holds a comma, so it is quoted to stay one field.
    text += (line.find(',') != std::string::npos ? "\"" + line + "\"" : line) + "\r\n";
  }
  return text;
}

std::string LogoFile() {
  std::string text;
  for (int i = 1; i <= 22; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "LOGO LINE %02d\r\n", i);
    text += line;
  }
  return text;
}

}  // namespace

FlowDisks::FlowDisks() {
  // The order of the entries is the order in which they are made, so SRC has to come before the
  // file inside it.
  a = unchanged.Watch(BuildImage(
      FixtureImage({File("REPORT.DOC", std::string(3000, 'r')), File("LETTER.TXT", "Dear sir"),
                    File("THISDISK.TXT", NotesFile()), Dir("SRC"), File("SRC/MAIN.C", "int main;"),
                    File("BUDGET.WK1", std::string(700, 'b'))})
          .Label("WORKDISK"),
      dir.path(), "a.img"));
  b = unchanged.Watch(BuildImage(
      FixtureImage({File("GAME.EXE", std::string(5000, 'g')), File("GAME.DAT", "level 1")})
          .Label("OTHERDISK"),
      dir.path(), "b.img"));
  c = dir / "c";
  std::filesystem::create_directory(c);
  WriteFile(c + "/MYLOGO.TXT", LogoFile());
}

// Calls the program's own steps in the order they depend on each other: tables and logo, settings,
// the survey of the drive, the layout, then the content. The title is set after InitLabelContent,
// so that the caller's text is the one printed.
std::string ComposeLabel(const TestDrives& drives, const std::string& drive_spec, int size,
                         int style, const std::string& title) {
  TestPc pc(drives);
  Run run(*pc.pc, "");
  program::LoadTables(run);
  label::LoadLogo(run);
  run.settings.LabelSize = size;
  run.settings.LabelStyle = style;
  run.settings.DriveSpec = drive_spec;
  disk::SurveyDisk(run);
  label::SelectLayout(run);
  std::string volume(12, ' ');
  disk::GetVol(run, drive_spec, volume);
  label::InitLabelContent(run, volume);
  run.label.title = title;
  // Brings the code to exactly 6 characters: a shorter one gets blanks at its end, a longer one is
  // cut.
  run.label.library_code.resize(6, ' ');
  // Drops anything printed during the set-up, so the result holds the label's bytes alone.
  pc.printed.clear();
  const label::AbortCheck go_on = [] { return false; };
  // Size 1 is the flat label, as in the size menu; any other value prints as a wraparound.
  if (size == 1) {
    label::PrintFlatLabel(run, go_on);
  } else {
    label::PrintWrapLabel(run, go_on);
  }
  return pc.printed;
}

void ProgramFlowTest::RunProgram(const std::string& tail) {
  program::RunProgram(*t.pc, tail);
  EXPECT_TRUE(t.keys.Exhausted()) << "the program ended before the script did";
}

// Counts on the highlight being on the first item: Pick(3) is Down, Down, Enter.
ScriptedKeys& ProgramFlowTest::Pick(int n) {
  for (int i = 1; i < n; ++i) t.keys.Ext(pc::scan::kDown);
  return t.keys.Enter();
}

ScriptedKeys& ProgramFlowTest::AcceptTitleAndCode() {
  for (int i = 0; i < 5; ++i) t.keys.Enter();
  return t.keys;
}

ScriptedKeys& ProgramFlowTest::AcceptNotes(int lines) {
  for (int i = 0; i < lines; ++i) t.keys.Enter();
  return t.keys;
}

ScriptedKeys& ProgramFlowTest::PrintCopies(const std::string& copies, const std::string& master) {
  return t.keys.Type(copies).Type(master).Type("x");
}

ScriptedKeys& ProgramFlowTest::QuitAfterAnyKey() {
  // The text is checked before the key is given, since that key closes the screen.
  return t.keys.Then([this] { EXPECT_EQ(t.Text(23, 27, 28), " PRESS any key to go to DOS "); })
      .Type("q");
}

// The picture is taken when the script gets here, not when this is called. A later Remember
// replaces it, so Unchanged compares with the latest one.
void ProgramFlowTest::Remember() {
  t.keys.Then([this] { shot_->emplace(t.screen()); });
}

void ProgramFlowTest::Unchanged(const char* where) {
  t.keys.Then([this, where] {
    // Leaves only this step when there is no picture, before the empty optional would be read.
    ASSERT_TRUE(shot_->has_value());
    EXPECT_TRUE(ScreenShot(t.screen()) == **shot_) << where;
  });
}

// The key "k" closes the help page, and only then is the screen compared. The second line also
// names the page in a failure message.
void ProgramFlowTest::HelpOver(const char* second_line, const char* last_line) {
  Remember();
  t.keys.F(1).Then([this, second_line, last_line] {
    EXPECT_EQ(t.Text(8, 17, static_cast<int>(std::string(second_line).size())), second_line);
    EXPECT_EQ(t.Text(16, 17, static_cast<int>(std::string(last_line).size())), last_line);
    EXPECT_EQ(t.Text(23, 31, 17), "   Press a key   ");
  });
  t.keys.Type("k");
  Unchanged(second_line);
}

namespace {

void ExpectMenu(const TestPc& t, int row, int col, std::initializer_list<const char*> items) {
  for (const char* item : items) {
    EXPECT_EQ(t.Text(row, col, static_cast<int>(std::string(item).size())), item) << "row " << row;
    ++row;
  }
  // The loop has moved row past the last item. For the size menu it goes from 9 to 13, so 13 - 4 =
  // 9 is the highlighted row and 12 the last, in the plain colours.
  EXPECT_EQ(t.Attr(row - static_cast<int>(items.size()), col), 0x07) << "the highlight";
  EXPECT_EQ(t.Attr(row - 1, col), 0x78);
}

}  // namespace

void ProgramFlowTest::ExpectSizeMenu() {
  ExpectMenu(
      t, 9, 16,
      {" 2 in. Flat Label ", " 2 in. Wraparound ", " 2 7/8 Wraparound ", " 3 in. Wraparound "});
  EXPECT_EQ(t.Text(25, 31, 17), "Press Esc to Quit");
}

void ProgramFlowTest::ExpectDriveMenu() {
  ExpectMenu(t, 9, 34,
             {" Disk in Drive  A:   ", " Disk in Drive  B:   ", " Program Information ",
              " Special Setups      "});
  EXPECT_EQ(t.Text(25, 31, 17), "Press F10 to Quit");
}

// Seven items from row 8 down to row 14, below a heading on row 6.
void ProgramFlowTest::ExpectStyleMenu() {
  ExpectMenu(t, 8, 46,
             {" Logo + Notes + Files  ", "    Logo  + Notes      ", "    Logo  + Files      ",
              "    Notes + Files      ", "      Only  Files      ", "      Only  Notes      ",
              "      View  Files      "});
  EXPECT_EQ(t.Text(6, 45, 25), "  Type of Label Desired  ");
}

// Counts from what is printed at the time of the call: with 100 bytes there and n = 50, the key
// comes when the printer reports 150. A second call replaces the first one's hook, so one such key
// can be pending at a time.
void ProgramFlowTest::KeyAfterBytes(std::size_t n, pc::Key key) {
  const std::size_t at = t.printed.size() + n;
  t.printer->on_byte = [this, at, key](std::uint64_t offered) {
    if (offered == at) t.keys.Inject(key);
  };
}

}  // namespace vep::test
