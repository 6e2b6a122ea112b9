#pragma once

#include "run/run.h"
#include "ui/colours.h"

namespace vep::app {

// The two questions and the column of their answers.
inline constexpr ui::ScreenText kSameDiskQuestion{
    15, 15, "Would you like to print more Labels for this disk ? "};
inline constexpr ui::ScreenText kDifferentDiskQuestion{
    17, 15, "Would you like to print Labels for a different disk ?"};
inline constexpr int kMoreLabelsAnswerColumn = 67;

enum class MoreLabels { kSameDisk, kDifferentDisk, kBack, kQuit };

// The two questions after a printed job.
MoreLabels AskMoreLabels(Run& run);

}  // namespace vep::app
