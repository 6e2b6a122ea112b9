#pragma once

#include "run/run.h"

namespace vep::program {

// The three menus of the main flow. Each writes its setting and returns it;
// 0 is Esc. The size menu quits on Esc instead.
int SizeMenu(Run& run);
int DriveMenu(Run& run);
int StyleMenu(Run& run);

inline constexpr int kDriveA = 1;
inline constexpr int kDriveB = 2;
inline constexpr int kProgramInformation = 3;
inline constexpr int kSpecialSetups = 4;
inline constexpr int kViewFiles = 7;

}  // namespace vep::program
