#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fixture_image.h"
#include "support/printer_codes.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

// What the tests that walk the whole program share: two diskettes, a program
// drive with a logo file, the printer bytes by name and the pieces of a
// user's key script.
namespace vep::test {

// How often a text occurs.
int Occurrences(const std::string& text, const std::string& part);

// The whole screen and its cursor, to tell that a screen came back unchanged.
struct ScreenShot {
  explicit ScreenShot(const pc::TextScreen& screen);
  std::vector<pc::Cell> cells;
  int row;
  int col;
  bool cursor_visible;
  friend bool operator==(const ScreenShot&, const ScreenShot&) = default;
};

// Disk A: "WORKDISK" with five files (one in a directory) made in the order
// REPORT.DOC, LETTER.TXT, THISDISK.TXT, SRC, SRC/MAIN.C, BUDGET.WK1, the notes
// file giving nine note lines and the library code LIB042. Disk B:
// "OTHERDISK" with two files and no notes. C: holds MYLOGO.TXT, whose lines
// read "LOGO LINE 01" to "LOGO LINE 22".
struct FlowDisks {
  FlowDisks();
  TempDir dir;
  UnchangedImages unchanged;
  std::string a;
  std::string b;
  std::string c;
};

// The note lines of disk A's THISDISK.TXT.
extern const std::vector<std::string> kDiskANotes;

// The bytes of one label of a surveyed disk as the composition makes it for a
// drive ("A:*.*"), size, style and the title it carries, marks included.
std::string ComposeLabel(const TestDrives& drives, const std::string& drive_spec, int size,
                         int style, const std::string& title);

class ProgramFlowTest : public ::testing::Test {
 public:
  ProgramFlowTest() : t(Drives()) {}

  TestDrives Drives() const { return TestDrives{disks.a, disks.b, disks.c}; }

  // Runs the program to its end; every scripted key must have been used.
  void RunProgram(const std::string& tail = "");

  ScriptedKeys& keys() { return t.keys; }
  // Down to item n of a menu, then Enter.
  ScriptedKeys& Pick(int n);
  // Enter on the title, its confirmation, the library question, the code and
  // its confirmation.
  ScriptedKeys& AcceptTitleAndCode();
  ScriptedKeys& AcceptNotes(int lines);
  // The copies, the master-disk answer and any key at the printer prompt. The
  // copies as typed: "2\r" with its Enter into a fresh field; a digit typed
  // over a count offered from an earlier job fills the field and ends it.
  ScriptedKeys& PrintCopies(const std::string& copies, const std::string& master);
  // The closing screen asks for any key.
  ScriptedKeys& QuitAfterAnyKey();
  // Makes the printer deliver a key at the step after it has taken n bytes
  // more than it holds now.
  void KeyAfterBytes(std::size_t n, pc::Key key);

  // Remembers the whole screen and its cursor; Unchanged() checks them again.
  void Remember();
  void Unchanged(const char* where);
  // F1 over the step in progress: its page (told apart by its second and
  // last lines), then after a key the screen and the cursor as they were.
  void HelpOver(const char* second_line, const char* last_line);

  // The three menus shown in full: every item, the first one highlighted.
  void ExpectSizeMenu();
  void ExpectDriveMenu();
  void ExpectStyleMenu();

  std::string Title(const std::string& mark) const { return "WORKDISK          " + mark; }

  FlowDisks disks;
  TestPc t;

 private:
  std::shared_ptr<std::optional<ScreenShot>> shot_ = std::make_shared<std::optional<ScreenShot>>();
};

}  // namespace vep::test
