/*
 * Ties F2 to F10 to handlers, several of which flip a setting and show the new state in fixed
 * status fields on rows 23 and 24. A toggle first makes a StatusWriter, which remembers the
 * cursor, then changes its setting and writes, so the interrupted screen can go on where it was.
 * Display modes change by way of CGA: EGA and monochrome each switch to and from it, not to one
 * another.
 */
#include "program/function_keys.h"

#include <string_view>

#include "program/quit_program.h"
#include "program/restart_program.h"
#include "ui/colours.h"

namespace vep::program {

namespace {

// Writes a status field in white on blue, then gives the interrupted screen
// back its field colours and its cursor.
class StatusWriter {
 public:
  // The cursor is read here, before a write moves it; a writer made after printing would bring the
  // cursor back to the wrong place.
  explicit StatusWriter(Run& run)
      : run_(run), row_(run.screen().Row()), col_(run.screen().Column()) {}

  void Write(int row, int col, std::string_view text) {
    pc::TextScreen& screen = run_.screen();
    screen.Color(7, 1);
    screen.Locate(row, col);
    screen.Print(text);
    ui::SelectFieldColours(run_);
    screen.Locate(row_, col_);
  }

 private:
  Run& run_;
  int row_;
  int col_;
};

void WriteSound(Run& run, StatusWriter& w) {
  // The trailing blank makes "Sound On " as long as "Sound Off", so the shorter text covers the
  // longer one completely.
  w.Write(24, 10, run.settings.SoundPrompts ? "Sound On " : "Sound Off");
}
void WriteEdge(Run& run, StatusWriter& w) {
  w.Write(24, 65, run.settings.EdgeTitle ? "Edge On " : "Edge Off");
}
void WriteSort(Run& run, StatusWriter& w) {
  w.Write(23, 65, run.settings.SortFiles ? "Sort On " : "Sort Off");
}

void ToCga(Run& run, StatusWriter& w) {
  run.settings.DisplayMode = ScreenMode::kCga;
  w.Write(23, 10, "CGA Colors");
  // SetEgaPalette() and SetMonoPalette() change different sets of registers, so without this reset
  // values of one would linger under the other.
  run.screen().ResetPalette();
}

}  // namespace

void SetEgaPalette(Run& run) {
  static constexpr int kRegisters[][2] = {{1, 20}, {4, 33},  {3, 38}, {7, 35},
                                          {8, 41}, {14, 50}, {6, 54}};
  for (auto [reg, value] : kRegisters) run.screen().SetPaletteRegister(reg, value);
}

void SetMonoPalette(Run& run) {
  static constexpr int kRegisters[][2] = {{1, 0}, {3, 7}, {4, 0}, {5, 0}, {8, 0}, {14, 15}};
  for (auto [reg, value] : kRegisters) run.screen().SetPaletteRegister(reg, value);
}

void ArmKey(Run& run, int key, pc::Traps::Handler handler) {
  run.pc.traps().Arm(key, std::move(handler));
}
void EnableKey(Run& run, int key) { run.pc.traps().Enable(key); }
void DisableKey(Run& run, int key) { run.pc.traps().Disable(key); }

// The handlers keep a reference to run and must not be called after it is gone: StartUp() resets
// the traps before it gets here, and RunProgram() resets them when the program ends.
void ArmFunctionKeys(Run& run) {
  const pc::Traps::Handler handlers[] = {
      [&run] { ShowStatus(run); },
      [&run] { ToggleMonochrome(run); },
      [&run] { ToggleEgaColours(run); },
      [&run] { ToggleSound(run); },
      [&run] { ToggleEdgeTitle(run); },
      [&run] { ToggleSort(run); },
      [&run] { Chime(run); },
      [] { RestartProgram(); },
      [&run] { QuitProgram(run); },
  };
  for (int key = 2; key <= 10; ++key) {
    EnableKey(run, key);
    // F2 takes handlers[0], ShowStatus(), and F10 takes handlers[8], QuitProgram(), so the array
    // and the loop bounds must change together.
    ArmKey(run, key, handlers[key - 2]);
  }
}

void ToggleSound(Run& run) {
  StatusWriter w(run);
  run.settings.SoundPrompts = !run.settings.SoundPrompts;
  WriteSound(run, w);
}

void ToggleEdgeTitle(Run& run) {
  StatusWriter w(run);
  run.settings.EdgeTitle = !run.settings.EdgeTitle;
  WriteEdge(run, w);
}

void ToggleSort(Run& run) {
  StatusWriter w(run);
  run.settings.SortFiles = !run.settings.SortFiles;
  WriteSort(run, w);
}

void ToggleEgaColours(Run& run) {
  StatusWriter w(run);
  switch (run.settings.DisplayMode) {
    case ScreenMode::kCga:
      run.settings.DisplayMode = ScreenMode::kEga;
      w.Write(23, 10, "EGA Colors");
      SetEgaPalette(run);
      break;
    case ScreenMode::kEga:
      ToCga(run, w);
      break;
    // In monochrome the key changes nothing; ToggleMonochrome() must first go back to CGA.
    case ScreenMode::kMono:
      break;
  }
}

void ToggleMonochrome(Run& run) {
  StatusWriter w(run);
  switch (run.settings.DisplayMode) {
    case ScreenMode::kCga:
      run.settings.DisplayMode = ScreenMode::kMono;
      w.Write(23, 10, "Monochrome");
      SetMonoPalette(run);
      break;
    case ScreenMode::kMono:
      ToCga(run, w);
      break;
    case ScreenMode::kEga:
      break;
  }
}

// Besides writing the fields, it sets the palette of the current mode again, and it leaves the
// settings as they are.
void ShowStatus(Run& run) {
  StatusWriter w(run);
  const ScreenMode mode = run.settings.DisplayMode;
  WriteSound(run, w);
  if (mode == ScreenMode::kCga) {
    ToCga(run, w);
  } else if (mode == ScreenMode::kEga) {
    w.Write(23, 10, "EGA Colors");
    SetEgaPalette(run);
  }
  WriteEdge(run, w);
  WriteSort(run, w);
  if (mode == ScreenMode::kCga) {
    ToCga(run, w);
  } else if (mode == ScreenMode::kMono) {
    w.Write(23, 10, "Monochrome");
    SetMonoPalette(run);
  }
}

void Chime(Run& run) { run.pc.speaker().Play("L32DADADADA"); }

}  // namespace vep::program
