/*
 * Plays the closing scene, waits for a last answer, resets the printer, clears the screen and ends
 * the run by throwing ProgramEnd. RunProgram() catches it, so neither the main flow nor a
 * function-key handler gets control back from here.
 */
#include "program/quit_program.h"

#include "label/printer_output.h"
#include "program/banner.h"
#include "program/function_keys.h"
#include "ui/colours.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"
#include "ui/toolkit.h"

namespace vep::program {

namespace {

// The middle of the screen slides right while a tone sweeps down.
void SlideRight(Run& run) {
  // The 61 shifts are enough to empty the 60 columns from 11 to 70, while the tone falls from 6500
  // to 500.
  for (int c = 60; c >= 0; --c) {
    ui::SelectScheme(run, {7, 0}, {1, 3});
    // The left edge is blanked before each shift, so that blanks follow the picture to the right.
    for (int row = 3; row <= 19; ++row) ui::PrintLineAt(run, row, 11, " ");
    ui::RScroll(run, 3, 11, 19, 70, 1);
    ui::PromptTone(run, 100 * c + 500, 0.125);
  }
}

void Thump(Run& run) {
  for (int i = 0; i < 4; ++i) {
    ui::PromptTone(run, 40, 0.45);
    ui::PromptTone(run, 50, 0.65);
  }
}

void ClosingBannerScene(Run& run) {
  const Banner& banner = ClosingBanner();
  ui::SelectScheme(run, {7, 0}, {14, 3});
  for (int row = 5; row <= 8; ++row) ui::PrintLineAt(run, row, 70, "\xDB\xDB");
  for (int k = 0; k <= 55; ++k) {
    ui::LScroll(run, 5, 12, 15, 71, 1);
    ui::PromptTone(run, 7500 - 100 * k, 0.235);
  }
  run.pc.Pause(1.0);
  ui::PrintAt(run, 9, 13, "   ");
  static constexpr double kRising[] = {3825, 3925, 4025, 4125};
  for (int i = 3; i >= 0; --i) {
    ui::PrintLineAt(run, 5 + i, 13, banner.lines[static_cast<std::size_t>(i)]);
    ui::PromptTone(run, kRising[3 - i], 1.15);
    run.pc.Pause(0.21);
  }
  run.screen().Color(4, 3);
  ui::PrintLineAt(run, 9, 13, banner.caption);
  ui::PromptTone(run, 4225, 1.15);
  for (int i = 0; i < 6; ++i) {
    ui::ScrollWindow(run, 3, 11, 19, 71, 257, 48);
    run.pc.Pause(0.175);
  }
  Thump(run);
  for (int i = 0; i < 16; ++i) {
    ui::RScroll(run, 3, 11, 19, 70, 1);
    run.pc.Pause(0.085);
  }
  Thump(run);
}

}  // namespace

void QuitProgram(Run& run) {
  DisableKey(run, kHelpKey);
  run.screen().ShowCursor(false);
  SlideRight(run);
  run.screen().Color(7, 1);
  ui::PrintAt(run, 25, 31, std::string(28, ' '));
  if (run.settings.Mono()) run.screen().SetPaletteRegister(14, 0);
  ClosingBannerScene(run);

  ui::SelectScheme(run, {7, 0}, {1, 3});
  ui::PrintLineAt(run, 19, 12, "ver.8F");
  // Drops keys pressed during the scene, so that they do not dismiss the prompt before it can be
  // read.
  run.pc.keyboard().Flush();
  run.screen().Color(0, 7);
  ui::PrintLineAt(run, 23, 27, " PRESS any key to go to DOS ");
  ui::AnswersOf(run).LeaveProgram(run);

  run.screen().Color(31, 0);
  ui::PrintLineAt(run, 23, 27, " ** Turn Your Printer ON! ** ");
  label::SendCode(run, ResetPrinter);
  for (int hz = 5000; hz >= 125; hz -= 125) ui::PromptTone(run, hz, 0.02);

  run.screen().Color(7, 0);
  // Each half has 13 rows, 1 to 13 and 13 to 25, so 13 passes clear them both.
  for (int i = 0; i < 13; ++i) {
    ui::ScrollWindow(run, 1, 1, 13, 80, 257, 0);
    ui::ScrollWindow(run, 13, 1, 25, 80, 1, 0);
  }
  run.pc.Pause(2.0);
  // Palette registers changed for the EGA or monochrome mode would otherwise stay changed after
  // the program ends.
  run.screen().ResetPalette();
  run.screen().Color(7, 0);
  run.screen().Cls();
  throw ProgramEnd{};
}

}  // namespace vep::program
