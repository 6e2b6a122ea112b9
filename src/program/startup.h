#pragma once

#include <array>
#include <string_view>

#include "run/run.h"

namespace vep::program {

// The start of every run and every restart; enters the main flow and never
// returns but by the control-flow throws of a restart or the end.
[[noreturn]] void StartUp(Run& run);

// The items of the style menu, label styles 1 to 7.
inline constexpr std::array<std::string_view, 7> kStyleNames = {
    " Logo + Notes + Files ", "    Logo  + Notes     ", "    Logo  + Files     ",
    "    Notes + Files     ", "      Only  Files     ", "      Only  Notes     ",
    "      View  Files     "};

ScreenMode DetectDisplay(Run& run);
void LoadTables(Run& run);

}  // namespace vep::program
