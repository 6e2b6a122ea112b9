#pragma once

#include "run/run.h"

namespace vep::ui {

// A tone that sounds only when sound prompts are on.
inline void PromptTone(Run& run, double hz, double ticks) {
  if (run.settings.SoundPrompts) run.pc.speaker().Sound(hz, ticks);
}

// The prompt beep that starts every menu and question.
inline void PromptBeep(Run& run) { PromptTone(run, 2500, 0.5); }

}  // namespace vep::ui
