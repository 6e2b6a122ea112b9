/*
 * Prepares a fresh run and hands over to MainFlow(), from which control comes back only as an
 * exception. The order matters: the settings are reset before the command line changes them, and
 * the tables are loaded before the menus read them.
 */
#include "program/startup.h"

#include "label/logo.h"
#include "label/printer_output.h"
#include "program/command_line.h"
#include "program/function_keys.h"
#include "program/main_flow.h"
#include "program/title_panel.h"
#include "run/printer_tables.h"

namespace vep::program {

namespace {

void SetTextMode(Run& run) {
  pc::TextScreen& screen = run.screen();
  screen.Color(7, 0);
  screen.Cls();
  screen.ShowCursor(true);
  if (screen.Monochrome()) {
    screen.SetCursorShape(12, 13);
  } else {
    screen.SetCursorShape(6, 7);
  }
}

template <std::size_t N>
void Fill(std::array<std::string, N>& list, std::initializer_list<const char*> texts) {
  // Counting starts at 1 because menu choices index these lists and 0 means Esc; a list therefore
  // needs at least one slot more than there are texts.
  std::size_t i = 1;
  for (const char* text : texts) list[i++] = text;
}

}  // namespace

ScreenMode DetectDisplay(Run& run) {
  // Both bits of 0x30 set mean a monochrome adapter: 0x30 gives kMono, while 0x20 gives kCga.
  return (run.screen().EquipmentByte() & 0x30) == 0x30 ? ScreenMode::kMono : ScreenMode::kCga;
}

void LoadTables(Run& run) {
  Tables& t = run.tables;
  LoadPrinterCode(t);
  Fill(t.SizeNames,
       {" 2 in. Flat Label", " 2 in. Wraparound", " 2 7/8 Wraparound", " 3 in. Wraparound"});
  Fill(t.DriveMenuItems, {" Disk in Drive  A:  ", " Disk in Drive  B:  ", " Program Information",
                          " Special Setups     "});
  for (std::size_t i = 0; i < kStyleNames.size(); ++i) t.StyleNames[i + 1] = kStyleNames[i];
  Fill(t.ColourNames,
       {"  Black ", "  Red   ", "  Blue  ", "  Violet", "  Yellow", "  Orange", "  Green "});
  LoadLayoutTables(t);
}

void StartUp(Run& run) {
  run.pc.traps().Reset();
  run.settings = Settings{};
  run.settings.DisplayMode = ScreenMode::kCga;
  run.screen().ResetPalette();
  SetTextMode(run);
  if (DetectDisplay(run) == ScreenMode::kMono) run.settings.DisplayMode = ScreenMode::kMono;
  run.screen().Color(7, 1);
  run.screen().Cls();
  LoadTables(run);

  run.screen().ShowCursor(false);
  run.screen().Locate(12, 30);
  run.screen().Color(31, 1);
  run.screen().PrintLine("Turn Your Printer ON");
  label::SendCode(run, SkipPerforationOff);
  run.screen().Cls();

  label::LoadLogo(run);
  ArmFunctionKeys(run);
  ReadCommandLine(run);
  // A restart reads the same command tail again; with the drive preset kept, it would go straight
  // back to the blank disk.
  if (run.drive_preset_found_blank) run.settings.PresetDrive.clear();
  DrawTitlePanel(run);
  MainFlow(run);
}

}  // namespace vep::program
