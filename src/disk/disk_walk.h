#pragma once

#include <string>

#include "run/run.h"

namespace vep::disk {

// How a walk ended: complete, or stopped by the observer during the walk or
// when the tree was walked.
enum class WalkEnd { kComplete, kStoppedInWalk, kStoppedWhenWalked };

struct WalkOutcome {
  SurveyResult result;
  WalkEnd end = WalkEnd::kComplete;
};

// Surveys the disk of drive_spec ("A:*.*": drive letter, then from the third
// character the pattern): saves the current drive and the surveyed drive's
// directory, walks the tree from the root depth-first, directories nine levels
// down counted but not walked, puts drive and directory back and asks for the
// disk space. Nothing is shown; the observer hears of each step.
WalkOutcome WalkDisk(Run& run, const std::string& drive_spec, SurveyObserver& observer);

}  // namespace vep::disk
