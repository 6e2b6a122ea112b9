#pragma once

#include <array>
#include <string>

namespace vep {

// The built-in tables as start-up loads them. Lists count from 1; element 0
// of each is unused.
struct Tables {
  std::array<std::string, 24> PrinterCode;
  std::array<std::string, 5> SizeNames;
  std::array<std::string, 5> DriveMenuItems;
  std::array<std::string, 8> StyleNames;
  std::array<std::string, 8> ColourNames;
  // [layout row 1-8][label style 1-6]
  std::array<std::array<int, 7>, 9> LogoLineCount{};
  std::array<std::array<int, 7>, 9> NoteLineCount{};
  std::array<std::array<int, 7>, 9> FileRowCount{};
  // [printer type 1-2][label size 1-4]
  std::array<std::array<int, 5>, 3> SpacerLineCount{};
};

}  // namespace vep
