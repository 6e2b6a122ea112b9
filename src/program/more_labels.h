#pragma once

#include "run/run.h"

namespace vep::program {

enum class MoreLabels { kSameDisk, kDifferentDisk, kBack, kQuit };

// The two questions after a printed job.
MoreLabels AskMoreLabels(Run& run);

}  // namespace vep::program
