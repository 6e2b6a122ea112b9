#pragma once

#include "app/options.h"
#include "pc/pc.h"

namespace vep::app {

// Where the logo comes from: the file the options name, and the one installed
// beside the program (PREFIX/share/vep/MYLOGO.TXT for PREFIX/bin/vep) where
// there is one.
pc::LogoFiles LogoFilesFor(const Options& options);

}  // namespace vep::app
