#include "ui/get_vol.h"

#include <cctype>

namespace vep::ui {

void GetVol(Run& run, const std::string& drive, std::string& label) {
  if (label.size() < 11 || drive.empty()) return;
  const int letter = std::toupper(static_cast<unsigned char>(drive.front()));
  if (letter < 'A' || letter > 'Z') return;
  const auto found = run.pc.dos().VolumeLabel(letter - 'A' + 1);
  if (found) label.replace(0, found->size(), found->data(), found->size());
}

}  // namespace vep::ui
