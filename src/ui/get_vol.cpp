/*
 * Looks up a drive's volume label and writes it over the start of the caller's string, whose
 * length stays the same.
 */
#include "ui/get_vol.h"

namespace vep::ui {

void GetVol(Run& run, const std::string& drive, std::string& label) {
  if (label.size() < 11 || drive.empty()) return;
  const int number = pc::Dos::DriveOfLetter(drive.front());
  if (number < 0) return;
  const auto found = run.pc.dos().VolumeLabel(number + 1);
  if (found) label.replace(0, found->size(), found->data(), found->size());
}

}  // namespace vep::ui
