#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vep::app {

enum class SoundChoice { kAuto, kOff };

// What the Linux command line asks for. Our options come first; the words
// after them make the DOS command tail.
struct Options {
  std::string drive_a;
  std::string drive_b;
  std::string printer = "lpt1.prn";
  double printer_timeout = 5.0;
  bool mono = false;
  SoundChoice sound = SoundChoice::kAuto;
  char survey = 0;  // 'A' or 'B': survey that drive and print what it holds, no screen
  bool help = false;
  bool version = false;
  std::string command_tail;
};

struct OptionsResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

OptionsResult ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace vep::app
