#pragma once

#include "run/function_key_numbers.h"
#include "run/run.h"

namespace vep::program {

// Arms and enables F2 to F10 with their handlers.
void ArmFunctionKeys(Run& run);

void ArmKey(Run& run, int key, pc::Traps::Handler handler);
void EnableKey(Run& run, int key);
void DisableKey(Run& run, int key);

// The handlers.
void ShowStatus(Run& run);
void ToggleMonochrome(Run& run);
void ToggleEgaColours(Run& run);
void ToggleSound(Run& run);
void ToggleEdgeTitle(Run& run);
void ToggleSort(Run& run);
void Chime(Run& run);

// The palettes of the display modes.
void SetEgaPalette(Run& run);
void SetMonoPalette(Run& run);

}  // namespace vep::program
