#pragma once

#include <string>
#include <vector>

#include "run/run.h"

namespace vep::disk {

// The ordinary files matching pattern, at most count of them, in directory
// order, with all DOS tells of each; the same DOS calls as ListFiles.
std::vector<SurveyedFile> FindFiles(Run& run, const std::string& pattern, int count);

}  // namespace vep::disk
