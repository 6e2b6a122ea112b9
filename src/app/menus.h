#pragma once

#include "run/run.h"
#include "ui/colours.h"

namespace vep::app {

// The three menus of the main flow. Each writes its setting and returns it;
// 0 is Esc. The size menu quits on Esc instead.
int SizeMenu(Run& run);
int DriveMenu(Run& run);
int StyleMenu(Run& run);

// The last line of the style menu's header, and where its first item stands.
inline constexpr ui::ScreenText kStyleMenuTitle{6, 45, "  Type of Label Desired  "};
inline constexpr int kStyleMenuFirstRow = 8;
inline constexpr int kStyleMenuColumn = 46;

inline constexpr int kDriveA = 1;
inline constexpr int kDriveB = 2;
inline constexpr int kProgramInformation = 3;
inline constexpr int kSpecialSetups = 4;
inline constexpr int kViewFiles = 7;

}  // namespace vep::app
