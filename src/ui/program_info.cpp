/*
 * Shows two pages of program information in one box and then puts the start screen back. Each page
 * writes its tables of fixed positions through WriteAll, with Foreground changing the text colour
 * between blocks. A key leads from the first page to the second, and another closes the box.
 */
#include "ui/colours.h"
#include "ui/help_screens.h"
#include "ui/toolkit.h"

namespace vep::ui {

namespace {

struct Text {
  int row;
  int col;
  const char* text;
};

void WriteAll(Run& run, std::span<const Text> texts) {
  for (const Text& t : texts) PrintLineAt(run, t.row, t.col, t.text);
}

// The background stays 7, the box's own, so text blends into it whichever foreground is chosen.
void Foreground(Run& run, int fg) { run.screen().Color(fg, 7); }

void PageOne(Run& run) {
  static constexpr Text kAbout[] = {
      {5, 18, "This Program produces Labels for 3.5 in. Disks. It"},
      {6, 16, "should work on most Epson FX/LQ compatible printers"},
      {7, 16, "and is set up for Tractor feed Labels with 2, 2 7/8"},
      {8, 16, "or 3 in. between perfs. Budget minded users can use "},
      {9, 16, "8.5 x 11  20# stock (or even 2.75 adding mach. tape)"},
      {10, 16, "and attach the labels with a glue stick."},
      {12, 16, "Free to use, copy and give away. No warranty at all."},
  };
  WriteAll(run, kAbout);
  Foreground(run, 0);
  PrintLineAt(run, 17, 16, "Made for everyone who still keeps their diskettes.");
  // In monochrome the coloured lines fall back to 0, the colour of the text around them.
  Foreground(run, run.settings.Mono() ? 0 : 1);
  PrintLineAt(run, 19, 16, "vep for Linux - the labels match the disks again.");
}

void PageTwo(Run& run) {
  // 256 + 14 scrolls down by 14 lines, the full height of rows 5 to 18, so page one is blanked
  // while the frame outside stays.
  ScrollWindow(run, 5, 11, 18, 71, 256 + 14, 0x70);
  Foreground(run, 0);
  static constexpr Text kHowTo[] = {
      {5, 16, "After selecting the Drive of the disk to be labeled,"},
      {6, 16, "choose which style label you want. The logo file,"},
      {7, 16, "MYLOGO.TXT, can be changed but should not be deleted."},
      {9, 16, "If you do not want to enter the disk notes each time"},
      {10, 16, "you run the program for a disk, add the file :"},
      {11, 16, "      THISDISK.TXT (your notes) to that disk."},
      {17, 19, "Esc -"},
      {13, 19, "F1-                F5-"},
      {14, 19, "F2-                F6-"},
      {15, 19, "F3-                F7-"},
      {16, 19, "F4-                F9-"},
  };
  WriteAll(run, kHowTo);
  Foreground(run, run.settings.Mono() ? 0 : 4);
  static constexpr Text kKeys[] = {
      {13, 23, "Help & Info"},
      {14, 23, "F-Key Status"},
      {15, 23, "Monochrome"},
      {16, 23, "CGA / EGA"},
      {13, 43, "Sound Prompts    On/Off"},
      {14, 43, "Print Edge Title On/Off"},
      {15, 43, "Sort Disk Files  On/Off"},
      {16, 43, "Restart VEP"},
      {17, 26, "Review / Edit Previous Screen"},
  };
  // This must follow kHowTo, whose key rows hold a run of blanks between the two columns; written
  // later, those would wipe out the descriptions that start at column 23.
  WriteAll(run, kKeys);
}

}  // namespace

void ShowProgramInfo(Run& run) {
  SelectScheme(run, {0, 7}, {1, 7});
  OpenBox(run, false);
  PageOne(run);
  Foreground(run, 4);
  PrintAt(run, 23, 31, "   Press a key   ");
  run.pc.WaitKey();
  PageTwo(run);
  while (!run.pc.keyboard().KeyWaiting()) run.pc.Idle();
  CloseBox(run);
  // The loop above reads no key, so the one that ended it is dropped here instead of reaching the
  // caller.
  run.pc.keyboard().Flush();
  run.screen().Color(0, 3);
  ScrnRest(run, 1, 1, 25, 80, run.StartScreen);
}

}  // namespace vep::ui
