#pragma once

#include "run/run.h"

namespace vep::program {

// The backdrop drawn at start-up.
void DrawTitlePanel(Run& run);

// Colours of the panel: 7 on 0 on monochrome screens, 0 on 3 on colour ones.
void SelectPanelColours(Run& run);

}  // namespace vep::program
