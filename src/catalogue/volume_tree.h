#pragma once

#include <functional>

#include "catalogue/entry.h"
#include "media/volume.h"

namespace vep::catalogue {

// Every file and directory of a volume as DOS lists it (a host folder as a
// diskette), depth first, a directory before its entries. The volume says
// which directories can be entered; none is entered twice.
void WalkVolume(pc::Volume& volume, const std::function<void(Entry&)>& visit);

}  // namespace vep::catalogue
