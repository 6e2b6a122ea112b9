#pragma once

#include <cstdint>
#include <string>

namespace vep {

// The colour scheme of the screens and the palette in force.
enum class ScreenMode { kCga, kEga, kMono };

inline constexpr int kFx = 1;
inline constexpr int kLq = 2;

// The settings of one run. A restart gives every field its default again.
struct Settings {
  int PrinterType = kFx;
  std::uint8_t RuleChar = 196;
  std::uint8_t SeparatorChar = 179;
  bool SoundPrompts = false;
  bool SortFiles = true;
  bool StackFiles = true;
  bool EdgeTitle = true;
  ScreenMode DisplayMode = ScreenMode::kCga;
  int LabelSize = 0;   // 1 2 in. flat, 2 2 in. wrap, 3 2 7/8 wrap, 4 3 in. wrap
  int LabelStyle = 0;  // 1 to 7, as the style menu lists them
  std::string DriveSpec;
  std::uint8_t PageLengthByte = 24;
  int LogoColour = 0;
  int TitleColour = 0;
  int RestColour = 0;
  int PresetSize = 0;
  std::string PresetDrive;
  int PresetStyle = 0;

  bool Mono() const { return DisplayMode == ScreenMode::kMono; }
};

// The help page the help key shows.
inline constexpr int kHelpTitle = 1;
inline constexpr int kHelpCode = 2;
inline constexpr int kHelpNotes = 3;
inline constexpr int kHelpPrinting = 4;

}  // namespace vep
